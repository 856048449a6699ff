#pragma once

#include "Zanvel/Proc/ICodecFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Core {

class CoreManager;

// The codec factory of the core manager: FFmpeg's decoders, as far as the decoder policy of
// the core allows them.
class CodecFactory : public RefCounted<Proc::ICodecFactory>
{
public:
    explicit CodecFactory(CoreManager const& core);

    std::vector<std::string> GetDecoderImplementations(std::string const& codecId, bool usableOnly) const override;
    boost::intrusive_ptr<Proc::IStreamVideo> CreateVideoDecoder(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) override;
    boost::intrusive_ptr<Proc::IStreamAudio> CreateAudioDecoder(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) override;

private:
    // Throws ProcException unless the stream's codec has a usable decoder.
    void checkDecodable(boost::intrusive_ptr<Proc::IStreamRaw> const& raw) const;

    CoreManager const& core_;
};

} // namespace Core
} // namespace Zanvel
