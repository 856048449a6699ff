/*
 * Scales the samples of interleaved audio blocks by a gain that may change from sample to sample.
 * AmplifiedBlock() lets CopyBlockToFrame() check the block and copy it into a new frame, then
 * picks the loop for the sample type and scales the copy in place, so the block passed in keeps
 * its samples.
 */
#include "Zanvel/Proc/AudioGain.h"

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/AudioLayout.h"
#include "Zanvel/Proc/DataAudioFF.h"
#include "Zanvel/Proc/ProcException.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Proc {
namespace {

template <class Sample>
Sample saturated(double value)
{
    double const rounded = std::round(value);
    if (rounded <= static_cast<double>(std::numeric_limits<Sample>::lowest()))
        return std::numeric_limits<Sample>::lowest();
    if (rounded >= static_cast<double>(std::numeric_limits<Sample>::max()))
        return std::numeric_limits<Sample>::max();
    return static_cast<Sample>(rounded);
}

// Unsigned 8-bit samples are shifted to be signed around 0 before scaling. With gain 2, 200
// becomes 72 * 2 = 144, is limited to 127 and ends as 255; 28 becomes -200, is limited to -128 and
// ends as 0.
template <class Sample>
Sample amplified(Sample value, double gain)
{
    if constexpr (std::is_floating_point_v<Sample>)
        return static_cast<Sample>(value * gain);
    else if constexpr (std::is_same_v<Sample, std::uint8_t>)
        return static_cast<std::uint8_t>(saturated<std::int8_t>((value - 128) * gain) + 128);
    else
        return saturated<Sample>(static_cast<double>(value) * gain);
}

// Samples are read and written through memcpy: block buffers need not be aligned for Sample.
template <class Sample>
void amplifyAll(std::uint8_t* samples, int count, int channels, std::function<double(int)> const& gain)
{
    for (int sample = 0; sample < count; ++sample) {
        // Asked once per sample position and used for all its channels, so the balance between
        // them does not change.
        double const factor = gain(sample);
        for (int channel = 0; channel < channels; ++channel, samples += sizeof(Sample)) {
            Sample value;
            std::memcpy(&value, samples, sizeof value);
            value = amplified(value, factor);
            std::memcpy(samples, &value, sizeof value);
        }
    }
}

AVSampleFormat interleavedFormatOf(IDataAudio const& block)
{
    Conf::SampleFormats const ours = block.GetSampleInfo().sampleFormat;
    AVSampleFormat const format = Conf::ToFFmpegSampleFormat(ours);
    if (format == AV_SAMPLE_FMT_NONE || av_sample_fmt_is_planar(format))
        ZANVEL_THROW(ProcException, "Audio blocks of sample format " + std::to_string(ours) + " cannot be processed");
    return format;
}

} // namespace

void CopyBlockToFrame(IDataAudio const& block, AVFrame& frame)
{
    AVSampleFormat const format = interleavedFormatOf(block);
    int const channels = block.GetChannelCount();
    int const count = block.GetSampleCount();
    boost::intrusive_ptr<IBlob> const samples = block.GetBuffer();
    // Empty blocks are refused as well as short ones. The cast of the first factor makes the whole
    // product std::size_t, so it is not computed in int.
    if (count <= 0 || channels <= 0 || !samples
        || samples->GetSize() < static_cast<std::size_t>(count) * channels * av_get_bytes_per_sample(format))
        ZANVEL_THROW(ProcException, "An audio block holds fewer bytes than its samples need");

    // Format, sample count and layout must be in place before av_frame_get_buffer(), which works
    // out the buffer size from them.
    frame.format = format;
    frame.sample_rate = block.GetSampleInfo().sampleRate;
    frame.nb_samples = count;
    AVChannelLayout const layout = LayoutForChannels(block.GetSampleInfo().channelLayout, channels);
    if (av_channel_layout_copy(&frame.ch_layout, &layout) < 0 || av_frame_get_buffer(&frame, 0) < 0)
        throw std::bad_alloc();
    // Interleaved samples lie entirely in plane 0. The length comes from the sample count, since
    // either buffer may be larger than that.
    std::memcpy(frame.data[0], samples->GetData(), static_cast<std::size_t>(count) * channels * av_get_bytes_per_sample(format));
}

boost::intrusive_ptr<IDataAudio> AmplifiedBlock(IDataAudio const& block, std::function<double(int)> const& gain)
{
    AVFrameOwner const frame = NewAVFrame();
    CopyBlockToFrame(block, *frame);
    std::uint8_t* const data = frame->data[0];
    int const count = frame->nb_samples;
    int const channels = frame->ch_layout.nb_channels;
    switch (static_cast<AVSampleFormat>(frame->format)) {
    case AV_SAMPLE_FMT_U8:
        amplifyAll<std::uint8_t>(data, count, channels, gain);
        break;
    case AV_SAMPLE_FMT_S16:
        amplifyAll<std::int16_t>(data, count, channels, gain);
        break;
    case AV_SAMPLE_FMT_S32:
        amplifyAll<std::int32_t>(data, count, channels, gain);
        break;
    case AV_SAMPLE_FMT_S64:
        amplifyAll<std::int64_t>(data, count, channels, gain);
        break;
    case AV_SAMPLE_FMT_FLT:
        amplifyAll<float>(data, count, channels, gain);
        break;
    case AV_SAMPLE_FMT_DBL:
        amplifyAll<double>(data, count, channels, gain);
        break;
    // Reached by a format that passes the interleaved check but has no loop above.
    default:
        ZANVEL_THROW(ProcException, "Audio blocks of this sample format cannot be amplified");
    }
    boost::intrusive_ptr<DataAudioFF> const amplifiedBlock = DataAudioFF::Adopt(*frame, block.GetTime());
    // The duration is carried over from the block, so scaling does not alter its timing.
    amplifiedBlock->SetDuration(block.GetDuration());
    return amplifiedBlock;
}

} // namespace Proc
} // namespace Zanvel
