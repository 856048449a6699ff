/*
 * Decodes one audio track of a file into interleaved blocks. Read calls decodeBlock until
 * trimToSeekTarget accepts a block, then moves the position to that block's end. Seeking takes two
 * steps: RequestSeek notes a time, and DoSeek moves the decoder to before it and leaves
 * seekTarget_ for the following reads to cut to. The decoder is opened on first use and can be
 * dropped and opened again, while the format description is fixed at construction.
 */
#include "Zanvel/Proc/DecodingStreamAudio.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Proc/DataAudioFF.h"
#include "Zanvel/Proc/TrackDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// Decoders of lapped codecs need a little of what precedes a seek target to get it right.
long long constexpr kSeekPreroll = 100000;

// The description of the decoded blocks: the file's, with what the opened decoder delivers.
boost::intrusive_ptr<Conf::IFormatCodecAudio const> describeDecoded(IStreamRaw const& raw, AVCodecContext const& codec)
{
    // The cast also gives null when a description exists but is not one for audio.
    auto const stored = boost::dynamic_pointer_cast<Conf::IFormatCodecAudio const>(raw.GetFormatCodecBase());
    if (!stored)
        ZANVEL_THROW(ProcException, "Audio stream " + std::to_string(raw.GetIndex()) + " has no description");
    // The changes go into a clone, so the raw stream's own description keeps the stored values.
    boost::intrusive_ptr<Conf::IFormatCodecAudio> decoded = stored->Clone();
    Conf::SetChild(decoded->GetProperties(), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(codec.sample_rate);
    decoded->SetChannelLayout(Conf::ChannelLayoutFromFFmpeg(codec.ch_layout));
    // Announced as packed even for a planar decoder, because decodeBlock interleaves such frames
    // before they leave.
    decoded->SetSampleFormat(Conf::SampleFormatFromFFmpeg(av_get_packed_sample_fmt(codec.sample_fmt)));
    return decoded;
}

// The samples of a planar frame interleaved into a new frame of the packed sample type.
void interleave(AVFrame const& planar, AVFrame& packed)
{
    // The buffer request below sizes the memory from these fields, so they have to be set first.
    packed.format = av_get_packed_sample_fmt(static_cast<AVSampleFormat>(planar.format));
    packed.sample_rate = planar.sample_rate;
    packed.nb_samples = planar.nb_samples;
    if (av_channel_layout_copy(&packed.ch_layout, &planar.ch_layout) < 0 || av_frame_get_buffer(&packed, 0) < 0)
        throw std::bad_alloc();

    int const channels = planar.ch_layout.nb_channels;
    int const sampleBytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(packed.format));
    // Output runs through one plane in the order left, right, left, right for stereo. Input planes
    // come from extended_data, which also covers channel counts too large for the frame's fixed
    // data array.
    std::uint8_t* out = packed.data[0];
    for (int sample = 0; sample < planar.nb_samples; ++sample) {
        for (int channel = 0; channel < channels; ++channel, out += sampleBytes)
            std::memcpy(out, planar.extended_data[channel] + sample * sampleBytes, sampleBytes);
    }
}

} // namespace

boost::intrusive_ptr<DecodingStreamAudio> DecodingStreamAudio::Create(boost::intrusive_ptr<IStreamRaw> const& raw)
{
    if (!raw || raw->GetMediaType() != IStreamRaw::MEDIA_TYPE_AUDIO)
        ZANVEL_THROW(ProcException, "Not an audio stream: " + std::to_string(raw ? raw->GetIndex() : -1));
    return new DecodingStreamAudio(raw);
}

boost::intrusive_ptr<DecodingStreamAudio> DecodingStreamAudio::Open(ioPath const& path, int index)
{
    return Create(OpenRawStream(path, index));
}

// A negative duration from the raw stream is reported as 0.
DecodingStreamAudio::DecodingStreamAudio(boost::intrusive_ptr<IStreamRaw> raw)
    : raw_(std::move(raw))
    , duration_(std::max(raw_->GetDuration(), 0LL))
    , decoder_(std::make_unique<TrackDecoder>(raw_))
    , decoded_(NewAVFrame())
{
    format_ = describeDecoded(*raw_, decoder_->GetCodec());
    // The decoder was opened to learn what it delivers; it opens again when first read.
    decoder_.reset();
}

// Defined here, where TrackDecoder is a complete type, as the owning pointer needs in order to
// delete it.
DecodingStreamAudio::~DecodingStreamAudio() = default;

long long DecodingStreamAudio::GetDuration() const
{
    return duration_;
}

long long DecodingStreamAudio::GetPosition()
{
    return position_;
}

// Nothing moves until DoSeek; a second request before that replaces the first.
void DecodingStreamAudio::RequestSeek(long long time, boost::intrusive_ptr<IStream>)
{
    requestedSeek_ = time;
}

void DecodingStreamAudio::DoSeek()
{
    setSeekResult(true);
    // Without a pending request this still reports success and leaves the decoder where it is.
    if (!requestedSeek_)
        return;
    long long const target = std::max(*requestedSeek_, 0LL);
    requestedSeek_.reset();
    // The preroll is in microseconds, a tenth of a second. The request is already cleared, and the
    // target and position are set only afterwards, so if this throws they keep their old values.
    decoder().SeekBefore(target, kSeekPreroll);
    seekTarget_ = target;
    position_ = target;
}

Core::Property DecodingStreamAudio::GetStatistic() const
{
    Core::Property statistic("DecodingStreamAudio");
    statistic.AddChild(Core::Property("blocksDecoded")).SetInt(blocksDecoded_);
    return statistic;
}

// Closes the decoder and forgets an unfinished cut, but a seek that was requested and not yet
// carried out stays pending.
void DecodingStreamAudio::ReleaseInternalData()
{
    decoder_.reset();
    seekTarget_.reset();
    position_ = 0;
}

boost::intrusive_ptr<IDataAudio> DecodingStreamAudio::Read()
{
    if (IsTerminated())
        return nullptr;
    // Blocks that lie wholly before a seek target are decoded and dropped here.
    while (boost::intrusive_ptr<DataAudioFF> block = decodeBlock()) {
        if (!trimToSeekTarget(*block))
            continue;
        position_ = block->GetTime() + block->GetDuration();
        return block;
    }
    return nullptr;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> DecodingStreamAudio::GetFormatCodec() const
{
    return format_;
}

// Opens the decoder if there is none, so reading and seeking work alike after construction and
// after a release.
TrackDecoder& DecodingStreamAudio::decoder()
{
    if (!decoder_)
        decoder_ = std::make_unique<TrackDecoder>(raw_);
    return *decoder_;
}

boost::intrusive_ptr<DataAudioFF> DecodingStreamAudio::decodeBlock()
{
    long long time = 0;
    if (!decoder().Receive(*decoded_, time))
        return nullptr;
    ++blocksDecoded_;
    if (!av_sample_fmt_is_planar(static_cast<AVSampleFormat>(decoded_->format)))
        return DataAudioFF::Adopt(*decoded_, time);

    AVFrameOwner const packed = NewAVFrame();
    interleave(*decoded_, *packed);
    // The samples have been copied, so the planar buffers can be given back before the next block
    // is decoded.
    av_frame_unref(decoded_.get());
    return DataAudioFF::Adopt(*packed, time);
}

bool DecodingStreamAudio::trimToSeekTarget(DataAudioFF& block)
{
    if (!seekTarget_)
        return true;
    long long const target = *seekTarget_;
    // A block that ends exactly at the target has nothing to contribute and is dropped too; the
    // target stays set for the next one.
    if (block.GetTime() + block.GetDuration() <= target)
        return false;
    if (block.GetTime() < target) {
        int const rate = block.GetSampleInfo().sampleRate;
        // For a target of 1000000 us, a block of 1024 samples at 990000 us and 48000 Hz loses 480
        // samples and keeps 544. The limit guards against rounding past the block's end.
        int const skipped = static_cast<int>(std::min<long long>(
            av_rescale(target - block.GetTime(), rate, 1000000), block.GetSampleCount()));
        block.KeepSamples(skipped, block.GetSampleCount() - skipped);
        block.SetTime(target);
    }
    // The target is reached, so later blocks pass uncut. If rounding left this block empty, the
    // result is false and Read moves on to the next one.
    seekTarget_.reset();
    return block.GetSampleCount() > 0;
}

} // namespace Proc
} // namespace Zanvel
