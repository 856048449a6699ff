/*
 * Mixes the placed pieces into consecutive blocks of interleaved samples. The read position is
 * kept in microseconds, and each Read turns it into a sample number, picks a block end, has mix()
 * gather the sound of the covering pieces, and moves the position on. Sample numbers count from
 * the start of the map, so rounding does not add up from block to block. The position, the output
 * format and the pieces are used under the map's lock.
 */
#include "Zanvel/Proc/SmartMapAudio.h"

#include "Zanvel/Conf/FFmpegFormats.h"
#include "Zanvel/Proc/AudioSamples.h"
#include "Zanvel/Proc/DataAudioFF.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {
namespace {

long long constexpr kMicroseconds = 1000000;

// Above this rate a microsecond would hold more than one sample, and block times could no
// longer tell the samples apart.
int constexpr kMaxSampleRate = kMicroseconds - 1;

int channelCountOf(Conf::ChannelLayout layout)
{
    return Conf::ToFFmpegChannelLayout(layout).nb_channels;
}

bool canDeliver(Conf::SampleInfo const& info)
{
    return AudioSamples::IsInterleaved(info.sampleFormat) && channelCountOf(info.channelLayout) > 0
           && info.sampleRate > 0 && info.sampleRate <= kMaxSampleRate;
}

// Rounds down where sampleAt rounds up, so a sample's time leads back to the same sample. At 44100
// Hz sample 1 lies at 22.67 and gets time 22; sampleAt(22) rounds 0.97 up to 1.
long long timeOfSample(long long sample, int rate)
{
    return av_rescale_rnd(sample, kMicroseconds, rate, AV_ROUND_DOWN);
}

// The first sample that starts at or after `time`.
long long sampleAt(long long time, int rate)
{
    return av_rescale_rnd(time, rate, kMicroseconds, AV_ROUND_UP);
}

} // namespace

boost::intrusive_ptr<SmartMapAudio> SmartMapAudio::Create()
{
    return new SmartMapAudio;
}

void SmartMapAudio::SetOutputSampleInfo(Conf::SampleInfo const& info)
{
    if (!canDeliver(info))
        ZANVEL_THROW(FilterException, "An audio map cannot deliver format " + std::to_string(info.sampleFormat) + ", layout "
                                          + std::to_string(info.channelLayout) + " at "
                                          + std::to_string(info.sampleRate) + " Hz");
    StreamLock::Guard guard(lock());
    output_ = info;
}

boost::intrusive_ptr<IMappedStreamAudio> SmartMapAudio::PlaceStream(boost::intrusive_ptr<IStreamAudio> const& stream)
{
    return PlaceStreamWithGain(stream, 1.0);
}

boost::intrusive_ptr<IMappedStreamAudio> SmartMapAudio::PlaceStreamWithGain(
    boost::intrusive_ptr<IStreamAudio> const& stream, double gain)
{
    return place(stream, AudioPieceReader(gain));
}

long long SmartMapAudio::GetPosition()
{
    StreamLock::Guard guard(lock());
    return position_;
}

Core::Property SmartMapAudio::GetStatistic() const
{
    StreamLock::Guard guard(lock());
    Core::Property statistic("SmartMapAudio");
    statistic.AddChild(Core::Property("blocksRead")).SetInt(blocksRead_);
    return statistic;
}

boost::intrusive_ptr<IDataAudio> SmartMapAudio::Read()
{
    StreamLock::Guard guard(lock());
    std::optional<Conf::SampleInfo> const info = deliveredInfo();
    if (!info || IsTerminated())
        return nullptr;
    int const rate = info->sampleRate;
    // Has to come before the end and boundary lookups and mix(), which all work from the durations
    // stored here.
    takeDurations();
    long long const first = sampleAt(position_, rate);
    if (first >= sampleAt(durationLocked(), rate))
        return nullptr;
    long long const time = timeOfSample(first, rate);
    // The block stops at the next boundary or after kBlockSamples, whichever is nearer, but holds
    // at least one sample so that the position advances. At 48000 Hz, from position 0 with a
    // boundary at 10000, it ends at sample 480 instead of 1024.
    long long const last =
        std::max(first + 1, std::min(sampleAt(nextBoundaryAfter(time), rate), first + kBlockSamples));
    int const count = static_cast<int>(last - first);

    // Starts out silent, so a gap between pieces, for which mix() returns nothing, needs no
    // further work.
    boost::intrusive_ptr<DataAudioFF> block = DataAudioFF::CreateSilence(*info, count);
    std::vector<double> const sound = mix(*info, first, count, time);
    if (!sound.empty())
        AudioSamples::Write(sound.data(), sound.size(), info->sampleFormat, block->GetBuffer()->GetData());
    block->SetTime(time);
    // Taken as the difference of two rounded times, so that blocks meet exactly. At 48000 Hz full
    // blocks start at 0, 21333, 42666 and 64000, and the third lasts 21334.
    block->SetDuration(timeOfSample(last, rate) - time);
    position_ = timeOfSample(last, rate);
    releasePassed(position_);
    ++blocksRead_;
    return block;
}

boost::intrusive_ptr<Conf::IFormatCodecAudio const> SmartMapAudio::GetFormatCodec() const
{
    StreamLock::Guard guard(lock());
    boost::intrusive_ptr<Conf::IFormatCodecAudio> format = Conf::IFormatCodecAudio::Create();
    if (std::optional<Conf::SampleInfo> const info = deliveredInfo()) {
        Conf::SetChild(format->GetProperties(), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(info->sampleRate);
        format->SetChannelLayout(info->channelLayout);
        format->SetSampleFormat(info->sampleFormat);
    }
    return format;
}

void SmartMapAudio::setPosition(long long time)
{
    position_ = time;
}

// Expects the lock to be held. A piece whose stream has no format, or one that cannot be
// delivered, is passed over, and the next earliest piece decides.
std::optional<Conf::SampleInfo> SmartMapAudio::deliveredInfo() const
{
    if (output_)
        return output_;
    Piece const* earliest = nullptr;
    std::optional<Conf::SampleInfo> info;
    for (std::shared_ptr<Piece> const& piece : pieces()) {
        if (earliest && std::tie(earliest->start, earliest->order) < std::tie(piece->start, piece->order))
            continue;
        boost::intrusive_ptr<Conf::IFormatCodecAudio const> const format = piece->stream->GetFormatCodec();
        if (!format || !canDeliver(format->GetSampleInfo()))
            continue;
        earliest = piece.get();
        info = format->GetSampleInfo();
    }
    return info;
}

std::vector<double> SmartMapAudio::mix(Conf::SampleInfo const& info, long long first, int count, long long time)
{
    std::vector<Piece*> covering = coveringAt(time);
    if (covering.empty())
        return {};
    // Replaces the z-order of coveringAt: layers go to a mixing effect by start time, then by
    // order of placing.
    std::sort(covering.begin(), covering.end(), [](Piece const* a, Piece const* b) {
        return std::tie(a->start, a->order) < std::tie(b->start, b->order);
    });
    int const rate = info.sampleRate;
    // Sized in full beforehand, because the layers keep pointers to its elements.
    std::vector<std::vector<double>> sounds(covering.size());
    std::vector<AudioLayer> layers;
    for (std::size_t index = 0; index < covering.size(); ++index) {
        Piece& piece = *covering[index];
        // The offset into the piece is not negative, since a covering piece starts no later than
        // `time`. At 48000 Hz a piece starting at 1000000 begins at sample 48000, so map sample
        // 48480 is its sample 480.
        piece.reader.Read(piece.stream, info, first - sampleAt(piece.start, rate), count, sounds[index]);
        layers.push_back(AudioLayer{&sounds[index], piece.start});
    }

    std::vector<double> sound;
    if (PlacedEffect const* effect = effectAt(time)) {
        AudioBlockInfo const block{time, count, channelCountOf(info.channelLayout), rate};
        effect->effect->Mix(layers, block, effect->start, effect->end, sound);
        // Read() writes the whole result into a buffer made for `count` samples, so a longer one
        // would not fit.
        if (sound.size() != sounds.front().size())
            ZANVEL_THROW(FilterException, "A mixing effect made a block of another length");
        return sound;
    }
    sound.assign(sounds.front().size(), 0.0);
    // Without an effect the pieces are simply added, with no scaling: 0.7 and 0.6 give 1.3.
    for (std::vector<double> const& piece : sounds)
        std::transform(sound.begin(), sound.end(), piece.begin(), sound.begin(), std::plus<double>());
    return sound;
}

} // namespace Proc
} // namespace Zanvel
