#pragma once

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/AudioTempo.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/StreamBase.h"

#include <memory>
#include <optional>

namespace Zanvel {
namespace Proc {

// Plays its source faster (factor above 1) or slower with the pitch kept (AudioTempo). Blocks
// keep the source's sample format, layout and rate, and their times follow the samples
// delivered since the last seek. The stream lasts the source's duration divided by the factor,
// exactly where that duration is known: the tempo filters' output is cut there, or made up to
// it with silence, as they give a little more or less than the factor says.
class FilterSpeedUpAudio : public FilterBase<IStreamAudio>
{
public:
    // Throws FilterException for a null source or a factor AudioTempo refuses.
    FilterSpeedUpAudio(boost::intrusive_ptr<IStreamAudio> source, double factor);
    ~FilterSpeedUpAudio() override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataAudio> Read() override;

private:
    // A block of what the tempo filters deliver next; null until more goes in, or at the end.
    boost::intrusive_ptr<IDataAudio> pull();
    // Silence up to the stream's duration after the filters are drained; null once there.
    boost::intrusive_ptr<IDataAudio> silenceToTheEnd();
    // The first `count` samples of `frame` as the next block.
    boost::intrusive_ptr<IDataAudio> deliver(AVFrame& frame, int count);
    // Samples still to deliver before the stream's duration; none when the duration is unknown.
    std::optional<long long> samplesLeft(int rate) const;
    void rememberShape(AVFrame const& frame);
    // The source's next block into the filters; false when the source has ended.
    bool push();
    void reset();

    double factor_;
    std::unique_ptr<AudioTempo> tempo_; // made for the first block after a seek
    // Time of the first delivered sample since the last seek, and the samples delivered since.
    std::optional<long long> startTime_;
    long long delivered_ = 0;
    long long position_ = 0;
    // The sample format, rate and layout of the output, for the silence at the end.
    AVFrameOwner shape_;
    bool sourceEnded_ = false;
};

} // namespace Proc
} // namespace Zanvel
