/*
 * Supplies the starting policies for decoders, encoders, muxers and parsers. Each is a separate
 * ImplementationPolicy with no entries, so switching something off in one leaves the others
 * unchanged.
 */
#include "Zanvel/Proc/PolicyDefault.h"

#include "Zanvel/Proc/ImplementationPolicy.h"

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateDecoderPolicy()
{
    return new ImplementationPolicy;
}

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateEncoderPolicy()
{
    return new ImplementationPolicy;
}

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateMuxerPolicy()
{
    return new ImplementationPolicy;
}

boost::intrusive_ptr<IPolicyEx> PolicyDefault::CreateParserPolicy()
{
    return new ImplementationPolicy;
}

} // namespace Proc
} // namespace Zanvel
