#pragma once

#include "Zanvel/Proc/ICodecFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Core {

class CoreManager;

// The codec factory of the core manager: FFmpeg's decoders and encoders, as far as the decoder
// and encoder policies of the core allow them.
class CodecFactory : public RefCounted<Proc::ICodecFactory>
{
public:
    explicit CodecFactory(CoreManager const& core);

    std::vector<std::string> GetDecoderImplementations(std::string const& codecId, bool usableOnly) const override;
    boost::intrusive_ptr<Proc::IStreamVideo> CreateVideoDecoder(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) override;
    boost::intrusive_ptr<Proc::IStreamAudio> CreateAudioDecoder(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) override;

    std::vector<std::string> GetEncoderImplementations(std::string const& codecId, bool usableOnly) const override;
    boost::intrusive_ptr<Proc::IStreamEncoded> CreateVideoEncoder(boost::intrusive_ptr<Proc::IStreamVideo> const& source,
                                                                  Core::Property const& settings) override;
    boost::intrusive_ptr<Proc::IStreamEncoded> CreateAudioEncoder(boost::intrusive_ptr<Proc::IStreamAudio> const& source,
                                                                  Core::Property const& settings) override;

private:
    // Throws ProcException unless the stream's codec has a usable decoder.
    void checkDecodable(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) const;
    // The encoder to use for the settings' codec; throws TranscodingException when none may be.
    std::string usableEncoder(Core::Property const& settings) const;

    CoreManager const& core_;
};

} // namespace Core
} // namespace Zanvel
