#pragma once

#include "Zanvel/Proc/EncodingStreamBase.h"
#include "Zanvel/Proc/IStreamAudio.h"

struct AVAudioFifo;
struct SwrContext;

namespace Zanvel {
namespace Proc {

// Encodes the sound of an audio stream in its layout, at its rate when the encoder takes it
// (else at the nearest rate the encoder has), converted to the encoder's sample format and cut
// into the encoder's frame size.
class EncodingStreamAudio final : public EncodingStreamBase
{
public:
    // Throws TranscodingException when the encoder is missing or refuses the format.
    static boost::intrusive_ptr<IStreamEncoded> Create(boost::intrusive_ptr<IStreamAudio> const& source,
                                                       Core::Property const& settings, std::string const& encoderName);
    ~EncodingStreamAudio() override;

    long long GetDuration() const override { return source_->GetDuration(); }
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return source_->GetFormatCodec(); }
    void Terminate() override;

private:
    EncodingStreamAudio(boost::intrusive_ptr<IStreamAudio> source, Core::Property const& settings,
                        std::string const& encoderName);
    AVFrame* nextFrame() override;
    // Converts the next block of the source into the queue; false at the source's end.
    bool queueNextBlock();
    void convertIntoQueue(std::uint8_t const* const* input, int sampleCount);

    boost::intrusive_ptr<IStreamAudio> const source_;
    Conf::SampleInfo sourceInfo_;
    int frameSize_ = 0;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    bool sourceEnded_ = false;
    long long nextPts_ = -1;
};

} // namespace Proc
} // namespace Zanvel
