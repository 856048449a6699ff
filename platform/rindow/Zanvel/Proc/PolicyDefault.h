#pragma once

#include "Zanvel/Proc/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// The policies the media core starts from: each call makes a new policy that allows every
// implementation.
class PolicyDefault
{
public:
    static boost::intrusive_ptr<IPolicyEx> CreateDecoderPolicy();
    static boost::intrusive_ptr<IPolicyEx> CreateEncoderPolicy();
    static boost::intrusive_ptr<IPolicyEx> CreateMuxerPolicy();
    static boost::intrusive_ptr<IPolicyEx> CreateParserPolicy();
};

} // namespace Proc
} // namespace Zanvel
