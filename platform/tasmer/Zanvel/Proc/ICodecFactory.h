#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamEncoded.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamRaw.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace Proc {

// Knows the implementations of each codec and makes decoders and encoders.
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

    // The encoder implementation ids (libavcodec encoder names) of a codec, in the order they
    // are tried: every one that is present, or with `usableOnly` only those the core's encoder
    // policy allows.
    virtual std::vector<std::string> GetEncoderImplementations(std::string const& codecId, bool usableOnly) const = 0;

    // An encoding stream over `source` for the codec settings (Conf::IFormatCodec::TAG_CODEC_ID
    // and the encoder's settings), with the first usable implementation of the codec. Never
    // null: throws TranscodingException (ENCODER_NOT_FOUND when the codec has no encoder,
    // ENCODER_REFUSED when the policy switched its encoders off or the encoder refuses).
    virtual boost::intrusive_ptr<IStreamEncoded> CreateVideoEncoder(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                    Core::Property const& settings) = 0;
    virtual boost::intrusive_ptr<IStreamEncoded> CreateAudioEncoder(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                    Core::Property const& settings) = 0;
};

} // namespace Proc
} // namespace Zanvel
