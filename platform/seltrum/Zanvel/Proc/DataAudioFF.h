#pragma once

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/IDataAudio.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A block of interleaved audio samples over an FFmpeg frame. The block may show only a part
// of the frame's samples (KeepSamples); copies share the samples.
class DataAudioFF : public RefCounted<IDataAudio>
{
public:
    // Blocks longer than this are refused: they come only from broken settings.
    static int constexpr kMaxSamples = 1 << 22;

    // `sampleCount` samples of silence at time 0. Throws ProcException for a planar or unknown
    // sample format, an unknown layout, a rate of 0 or below, or a count outside 1..kMaxSamples.
    static boost::intrusive_ptr<DataAudioFF> CreateSilence(Conf::SampleInfo const& info, int sampleCount);

    // Takes over the buffers of `frame`, which must hold interleaved samples; `frame` is left
    // empty. The duration follows from the sample count and rate.
    static boost::intrusive_ptr<DataAudioFF> Adopt(AVFrame& frame, long long time);

    // A new block over the same samples, with its own time, duration and sample range.
    boost::intrusive_ptr<DataAudioFF> Duplicate() const;

    long long GetTime() const override;
    void SetTime(long long time) override;
    long long GetDuration() const override;
    void SetDuration(long long duration) override;

    Conf::SampleInfo GetSampleInfo() const override;
    int GetChannelCount() const override;
    int GetSampleCount() const override;
    boost::intrusive_ptr<IBlob> GetBuffer() const override;
    void KeepSamples(int first, int count) override;

private:
    DataAudioFF();

    int bytesPerSampleFrame() const;

    AVFrameOwner frame_;
    int first_ = 0;
    int count_ = 0;
    long long time_ = 0;
    long long duration_ = 0;
};

} // namespace Proc
} // namespace Zanvel
