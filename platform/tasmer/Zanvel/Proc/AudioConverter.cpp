/*
 * Pulls blocks from the source, feeds them to a resampler built for the format they arrive in, and
 * hands out blocks in the format chosen with SetOutputSampleInfo(). Read() calls prepare() before
 * convert(), because the resampler and the size check both depend on the format of the current
 * block. Converted blocks are timed from the first block's time plus a running count of delivered
 * samples. Setting a format, seeking and releasing all go through reset(), so no samples from
 * before stay in the filter.
 */
#include "Zanvel/Proc/AudioConverter.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/AudioLayout.h"
#include "Zanvel/Proc/DataAudioFF.h"

#include <new>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// Planar formats are refused because convert() passes swr_convert() a single input plane.
bool isDeliverable(AVSampleFormat format, AVChannelLayout const& layout, int rate)
{
    return format != AV_SAMPLE_FMT_NONE && !av_sample_fmt_is_planar(format) && layout.nb_channels > 0 && rate > 0;
}

std::string describe(Conf::SampleInfo const& info)
{
    return "sample format " + std::to_string(info.sampleFormat) + ", layout " + std::to_string(info.channelLayout)
           + ", " + std::to_string(info.sampleRate) + " Hz";
}

} // namespace

boost::intrusive_ptr<AudioConverter> AudioConverter::Create(boost::intrusive_ptr<IStreamAudio> source)
{
    return new AudioConverter(std::move(source));
}

// A new converter stands where its source stands, so that a player handed it without a seek
// takes its clock from there.
AudioConverter::AudioConverter(boost::intrusive_ptr<IStreamAudio> source)
    : FilterBase(std::move(source))
    , position_(this->source().GetPosition())
{
}

AudioConverter::~AudioConverter()
{
    swr_free(&resampler_);
}

void AudioConverter::SetOutputSampleInfo(Conf::SampleInfo const& info)
{
    output_ = info;
    boost::intrusive_ptr<Conf::IFormatCodecAudio const> const sourceFormat = source().GetFormatCodec();
    // The source's format is cloned rather than edited, so the source keeps its own description
    // and the clone supplies whatever is not overwritten below.
    boost::intrusive_ptr<Conf::IFormatCodecAudio> format =
        sourceFormat ? sourceFormat->Clone() : Conf::IFormatCodecAudio::Create();
    Conf::SetChild(format->GetProperties(), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(info.sampleRate);
    format->SetChannelLayout(info.channelLayout);
    format->SetSampleFormat(info.sampleFormat);
    format_ = format;
    // prepare() compares only the input format, so a resampler built for the previous output has
    // to be dropped here.
    reset();
}

long long AudioConverter::GetDuration() const
{
    return source().GetDuration();
}

long long AudioConverter::GetPosition()
{
    return position_;
}

void AudioConverter::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    // Only passes the request on; position_ keeps its value until DoSeek().
    source().RequestSeek(time, std::move(reference));
}

void AudioConverter::DoSeek()
{
    FilterBase::DoSeek();
    reset();
    // Taken from the source after the base class has done its seek, not from the time that was
    // requested.
    position_ = source().GetPosition();
}

void AudioConverter::ReleaseInternalData()
{
    FilterBase::ReleaseInternalData();
    reset();
    position_ = 0;
}

boost::intrusive_ptr<IDataAudio> AudioConverter::Read()
{
    if (!output_)
        return source().Read();
    // The resampler may take in a block and give nothing back yet. Null tells the caller that the
    // stream has ended, so the loop reads on until samples come out or the source runs dry.
    while (!drained_) {
        boost::intrusive_ptr<IDataAudio> const block = source().Read();
        if (!block) {
            // Later calls return null without asking the source again, until reset() clears the
            // flag.
            drained_ = true;
            return resampler_ ? convert(nullptr, 0) : nullptr;
        }
        if (!startTime_)
            startTime_ = block->GetTime();
        prepare(block->GetSampleInfo(), block->GetChannelCount());
        int const count = block->GetSampleCount();
        boost::intrusive_ptr<IBlob> const samples = block->GetBuffer();
        // The size is checked here because swr_convert() gets only a pointer and a count. With
        // 16-bit stereo, inputFrameBytes_ is 4, so 1024 samples need 4096 bytes.
        if (count < 0 || !samples || samples->GetSize() < static_cast<std::size_t>(count) * inputFrameBytes_)
            ZANVEL_THROW(ProcException, "An audio block holds fewer bytes than its samples need");
        if (boost::intrusive_ptr<IDataAudio> converted = convert(samples->GetData(), count))
            return converted;
    }
    return nullptr;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> AudioConverter::GetFormatCodec() const
{
    return output_ ? format_ : source().GetFormatCodec();
}

void AudioConverter::prepare(Conf::SampleInfo const& input, int channelCount)
{
    if (resampler_ && SameSampleInfo(input, input_) && channelCount == inputChannels_)
        return;
    // A source that changes its format gets a new resampler; the old one holds at most a few
    // samples of the filter's delay, which are dropped.
    swr_free(&resampler_);

    AVSampleFormat const inFormat = Conf::ToFFmpegSampleFormat(input.sampleFormat);
    AVChannelLayout inLayout = LayoutForChannels(input.channelLayout, channelCount);
    if (!isDeliverable(inFormat, inLayout, input.sampleRate))
        ZANVEL_THROW(ProcException, "Cannot convert audio blocks of " + describe(input));
    AVSampleFormat const outFormat = Conf::ToFFmpegSampleFormat(output_->sampleFormat);
    AVChannelLayout outLayout = Conf::ToFFmpegChannelLayout(output_->channelLayout);
    if (!isDeliverable(outFormat, outLayout, output_->sampleRate))
        ZANVEL_THROW(ProcException, "Cannot convert audio to " + describe(*output_));

    if (swr_alloc_set_opts2(&resampler_, &outLayout, outFormat, output_->sampleRate, &inLayout, inFormat,
                            input.sampleRate, 0, nullptr)
        < 0)
        ZANVEL_THROW(ProcException, "Cannot set up the conversion of " + describe(input));
    // Mixing channels down must not clip: the mixing weights of an output channel add up to 1.
    av_opt_set_double(resampler_, "rematrix_maxval", 1.0, 0);
    if (swr_init(resampler_) < 0) {
        // input_ still describes the last working setup. A context left here without
        // initialisation would pass the test at the top as soon as a block of that format came
        // again.
        swr_free(&resampler_);
        ZANVEL_THROW(ProcException, "Cannot convert " + describe(input) + " to " + describe(*output_));
    }
    input_ = input;
    inputChannels_ = channelCount;
    inputFrameBytes_ = static_cast<std::size_t>(av_get_bytes_per_sample(inFormat) * channelCount);
}

boost::intrusive_ptr<IDataAudio> AudioConverter::convert(std::uint8_t const* data, int count)
{
    // An upper bound that includes samples still held in the resampler, so one call can take
    // everything and nothing is cut off.
    int const capacity = swr_get_out_samples(resampler_, count);
    if (capacity <= 0)
        return nullptr;
    AVFrameOwner const frame = NewAVFrame();
    frame->format = Conf::ToFFmpegSampleFormat(output_->sampleFormat);
    frame->sample_rate = output_->sampleRate;
    frame->ch_layout = Conf::ToFFmpegChannelLayout(output_->channelLayout);
    frame->nb_samples = capacity;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();

    std::uint8_t const* planes[] = {data};
    int const converted = swr_convert(resampler_, frame->data, capacity, data ? planes : nullptr, count);
    if (converted < 0)
        ZANVEL_THROW(ProcException, "Audio conversion to " + describe(*output_) + " failed");
    if (converted == 0)
        return nullptr;
    // The buffer was allocated for the upper bound; the frame must state what was really written.
    frame->nb_samples = converted;
    // Computed from the total so that rounding does not build up: at 48000 Hz, 3072 delivered
    // samples give 64000 microseconds, while three steps of 1024 samples at 21333 each would give
    // 63999.
    long long const time = *startTime_ + av_rescale(delivered_, 1000000, output_->sampleRate);
    delivered_ += converted;
    boost::intrusive_ptr<DataAudioFF> const block = DataAudioFF::Adopt(*frame, time);
    // The position is the end of the block just handed out, where the next one begins.
    position_ = time + block->GetDuration();
    return block;
}

void AudioConverter::reset()
{
    swr_free(&resampler_);
    startTime_.reset();
    delivered_ = 0;
    drained_ = false;
}

} // namespace Proc
} // namespace Zanvel
