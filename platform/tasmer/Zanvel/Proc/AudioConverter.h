#pragma once

#include "Zanvel/Proc/IAudioConverter.h"
#include "Zanvel/Proc/StreamBase.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

struct SwrContext;

namespace Zanvel {
namespace Proc {

// Converts audio blocks with FFmpeg's resampler: sample format, channel layout (down- and
// up-mixing without clipping) and rate. Without an output format set, blocks pass unchanged.
class AudioConverter : public FilterBase<IAudioConverter, IStreamAudio>
{
public:
    // Throws FilterException for a null source.
    static boost::intrusive_ptr<AudioConverter> Create(boost::intrusive_ptr<IStreamAudio> source);

    ~AudioConverter() override;

    void SetOutputSampleInfo(Conf::SampleInfo const& info) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataAudio> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const override;

private:
    explicit AudioConverter(boost::intrusive_ptr<IStreamAudio> source);

    // Sets the resampler up for blocks of `input`, unless it already is.
    void prepare(Conf::SampleInfo const& input, int channelCount);
    // Converts `count` samples at `data`; null data drains the resampler. Null when nothing
    // comes out.
    boost::intrusive_ptr<IDataAudio> convert(std::uint8_t const* data, int count);
    void reset();

    std::optional<Conf::SampleInfo> output_;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> format_;
    SwrContext* resampler_ = nullptr;
    Conf::SampleInfo input_;
    int inputChannels_ = 0;
    std::size_t inputFrameBytes_ = 0;
    // Time of the first delivered sample since the last seek, and the samples delivered since.
    std::optional<long long> startTime_;
    long long delivered_ = 0;
    long long position_ = 0;
    bool drained_ = false;
};

} // namespace Proc
} // namespace Zanvel
