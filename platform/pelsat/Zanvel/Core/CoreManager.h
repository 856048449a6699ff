#pragma once

#include "Zanvel/Proc/ICodecFactory.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/Proc/IMuxerFactory.h"
#include "Zanvel/Proc/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

#include <mutex>

namespace Zanvel {
namespace Core {

// The media core of the process. It gives the factories of filters, effects and codecs, and
// keeps the policies that decide which decoders, encoders, muxers and parsers may be used; a
// policy slot that was never set holds null, which allows everything.
class CoreManager
{
public:
    using PolicyPtr = boost::intrusive_ptr<Proc::IPolicyEx>;

    static CoreManager* Instance();

    // The factories live as long as the process; they are safe to use from any thread.
    boost::intrusive_ptr<Proc::IFilterFactory> GetFilterFactory() const;
    boost::intrusive_ptr<Proc::IEffectFactory> GetEffectFactory() const;
    boost::intrusive_ptr<Proc::ICodecFactory> GetCodecFactory() const;
    boost::intrusive_ptr<Proc::IMuxerFactory> GetMuxerFactory() const;

    void SetDecoderPolicy(PolicyPtr const& policy);
    void SetEncoderPolicy(PolicyPtr const& policy);
    void SetMuxerPolicy(PolicyPtr const& policy);
    void SetParserPolicy(PolicyPtr const& policy);

    PolicyPtr GetDecoderPolicy() const;
    PolicyPtr GetEncoderPolicy() const;
    PolicyPtr GetMuxerPolicy() const;
    PolicyPtr GetParserPolicy() const;

private:
    CoreManager();

    void set(PolicyPtr& slot, PolicyPtr const& policy);
    PolicyPtr get(PolicyPtr const& slot) const;

    // Policies are installed on the GUI thread and read by the workers that open media.
    mutable std::mutex mutex_;
    PolicyPtr decoderPolicy_;
    PolicyPtr encoderPolicy_;
    PolicyPtr muxerPolicy_;
    PolicyPtr parserPolicy_;

    boost::intrusive_ptr<Proc::IEffectFactory> const effectFactory_;
    boost::intrusive_ptr<Proc::IFilterFactory> const filterFactory_;
    boost::intrusive_ptr<Proc::ICodecFactory> const codecFactory_;
    boost::intrusive_ptr<Proc::IMuxerFactory> const muxerFactory_;
};

} // namespace Core
} // namespace Zanvel
