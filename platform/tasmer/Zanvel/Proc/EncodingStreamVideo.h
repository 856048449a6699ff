#pragma once

#include "Zanvel/Proc/EncodingStreamBase.h"
#include "Zanvel/Proc/IStreamVideo.h"

struct SwsContext;

namespace Zanvel {
namespace Proc {

// Encodes the frames of a video stream at its size, pixel aspect and frame rate, converted to
// the encoder's pixel format (4:2:0 where it has it).
class EncodingStreamVideo final : public EncodingStreamBase
{
public:
    // Throws TranscodingException when the encoder is missing or refuses the format.
    static boost::intrusive_ptr<IStreamEncoded> Create(boost::intrusive_ptr<IStreamVideo> const& source,
                                                       Core::Property const& settings, std::string const& encoderName);
    ~EncodingStreamVideo() override;

    long long GetDuration() const override { return source_->GetDuration(); }
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return source_->GetFormatCodec(); }
    void Terminate() override;

private:
    EncodingStreamVideo(boost::intrusive_ptr<IStreamVideo> source, Core::Property const& settings,
                        std::string const& encoderName);
    AVFrame* nextFrame() override;

    boost::intrusive_ptr<IStreamVideo> const source_;
    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;
    long long lastPts_ = -1;
};

} // namespace Proc
} // namespace Zanvel
