#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamRaw.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace Proc {

// Knows the implementations of each codec and makes decoders.
class ICodecFactory : public virtual IRefCountable
{
public:
    // The decoder implementation ids (Conf::IFormatCodec::*_IMPL) of a codec: every one that
    // is present, or with `usableOnly` only those the core's decoder policy allows.
    virtual std::vector<std::string> GetDecoderImplementations(std::string const& codecId, bool usableOnly) const = 0;

    // A decoding stream for a raw stream of that kind, with the first usable implementation of
    // its codec. Never null: throws ProcException when the stream cannot be decoded.
    virtual boost::intrusive_ptr<IStreamVideo> CreateVideoDecoder(boost::intrusive_ptr<IStreamRaw> const& raw) = 0;
    virtual boost::intrusive_ptr<IStreamAudio> CreateAudioDecoder(boost::intrusive_ptr<IStreamRaw> const& raw) = 0;
};

} // namespace Proc
} // namespace Zanvel
