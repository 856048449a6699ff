#pragma once

#include "Zanvel/Proc/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

#include <mutex>

namespace Zanvel {
namespace Core {

// The media core of the process. It keeps the policies that decide which decoders, encoders,
// muxers and parsers may be used; a slot that was never set holds null, which allows everything.
class CoreManager
{
public:
    using PolicyPtr = boost::intrusive_ptr<Proc::IPolicyEx>;

    static CoreManager* Instance();

    void SetDecoderPolicy(PolicyPtr const& policy);
    void SetEncoderPolicy(PolicyPtr const& policy);
    void SetMuxerPolicy(PolicyPtr const& policy);
    void SetParserPolicy(PolicyPtr const& policy);

    PolicyPtr GetDecoderPolicy() const;
    PolicyPtr GetEncoderPolicy() const;
    PolicyPtr GetMuxerPolicy() const;
    PolicyPtr GetParserPolicy() const;

private:
    CoreManager() = default;

    void set(PolicyPtr& slot, PolicyPtr const& policy);
    PolicyPtr get(PolicyPtr const& slot) const;

    // Policies are installed on the GUI thread and read by the workers that open media.
    mutable std::mutex mutex_;
    PolicyPtr decoderPolicy_;
    PolicyPtr encoderPolicy_;
    PolicyPtr muxerPolicy_;
    PolicyPtr parserPolicy_;
};

} // namespace Core
} // namespace Zanvel
