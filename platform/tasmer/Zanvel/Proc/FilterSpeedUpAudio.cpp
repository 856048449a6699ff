/*
 * Changes the speed of an audio stream through tempo filters. Read alternates between pulling
 * finished samples and pushing source blocks; once the source ends, the filters are drained and
 * silence fills what is missing. Block times and the cut at the end both come from the count of
 * samples delivered since the last seek, so each delivery has to go through deliver.
 */
#include "Zanvel/Proc/FilterSpeedUpAudio.h"

#include "Zanvel/Proc/DataAudioFF.h"
#include "Zanvel/Proc/SpeedFactor.h"

#include <algorithm>
#include <new>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

namespace Zanvel {
namespace Proc {

FilterSpeedUpAudio::FilterSpeedUpAudio(boost::intrusive_ptr<IStreamAudio> source, double factor)
    : FilterBase(std::move(source))
    , factor_(factor)
{
    // Called for its refusal of unusable factors, so that a bad one fails here and not at the
    // first Read.
    AudioTempo::StagesFor(factor_);
}

FilterSpeedUpAudio::~FilterSpeedUpAudio() = default;

long long FilterSpeedUpAudio::GetDuration() const
{
    // At factor 2, a source of 10000000 microseconds lasts 5000000.
    return RoundedTime(static_cast<double>(source().GetDuration()) / factor_);
}

long long FilterSpeedUpAudio::GetPosition()
{
    return position_;
}

void FilterSpeedUpAudio::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    // Times given to this stream are in output time, so they are multiplied to reach source time,
    // the reverse of GetDuration.
    source().RequestSeek(RoundedTime(static_cast<double>(time) * factor_), std::move(reference));
}

// The base goes first, because the new position is derived from where the source then stands.
void FilterSpeedUpAudio::DoSeek()
{
    FilterBase::DoSeek();
    reset();
    position_ = RoundedTime(static_cast<double>(source().GetPosition()) / factor_);
}

void FilterSpeedUpAudio::ReleaseInternalData()
{
    FilterBase::ReleaseInternalData();
    reset();
    position_ = 0;
}

boost::intrusive_ptr<IDataAudio> FilterSpeedUpAudio::Read()
{
    if (IsTerminated())
        return nullptr;
    while (true) {
        if (boost::intrusive_ptr<IDataAudio> block = pull())
            return block;
        // Tested only after pull gave nothing, so samples still inside the filters come out before
        // any silence.
        if (sourceEnded_)
            return silenceToTheEnd();
        if (!push()) {
            sourceEnded_ = true;
            if (tempo_)
                tempo_->PushEnd();
        }
    }
}

boost::intrusive_ptr<IDataAudio> FilterSpeedUpAudio::pull()
{
    if (!tempo_)
        return nullptr;
    AVFrameOwner const frame = NewAVFrame();
    while (tempo_->Pull(*frame)) {
        if (!shape_)
            rememberShape(*frame);
        std::optional<long long> const left = samplesLeft(frame->sample_rate);
        if (!left || *left >= frame->nb_samples)
            return deliver(*frame, frame->nb_samples);
        // The block crossing the end is shortened; later ones are dropped while the filters drain.
        if (*left > 0)
            return deliver(*frame, static_cast<int>(*left));
        av_frame_unref(frame.get());
    }
    return nullptr;
}

boost::intrusive_ptr<IDataAudio> FilterSpeedUpAudio::silenceToTheEnd()
{
    if (!shape_ || !startTime_)
        return nullptr;
    std::optional<long long> const left = samplesLeft(shape_->sample_rate);
    if (!left || *left <= 0)
        return nullptr;
    AVFrameOwner const frame = NewAVFrame();
    frame->format = shape_->format;
    frame->sample_rate = shape_->sample_rate;
    // Silence comes in blocks of at most a tenth of a second, 4800 samples at 48000 Hz; the lower
    // bound of 1 covers rates below 10.
    frame->nb_samples = static_cast<int>(std::min<long long>(*left, std::max(shape_->sample_rate / 10, 1)));
    if (av_channel_layout_copy(&frame->ch_layout, &shape_->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, frame->ch_layout.nb_channels,
                           static_cast<AVSampleFormat>(frame->format));
    return deliver(*frame, frame->nb_samples);
}

boost::intrusive_ptr<IDataAudio> FilterSpeedUpAudio::deliver(AVFrame& frame, int count)
{
    int const rate = frame.sample_rate;
    // Scaling the total avoids drift: with 1024-sample blocks at 44100 Hz from time 0, blocks
    // start at 0, 23220 and 46440.
    long long const time = *startTime_ + av_rescale(delivered_, 1000000, rate);
    delivered_ += count;
    // The end is taken from the sample count too, so that blocks join without gaps.
    position_ = *startTime_ + av_rescale(delivered_, 1000000, rate);
    boost::intrusive_ptr<DataAudioFF> const block = DataAudioFF::Adopt(frame, time);
    if (count < block->GetSampleCount())
        block->KeepSamples(0, count);
    block->SetTime(time);
    block->SetDuration(position_ - time);
    return block;
}

std::optional<long long> FilterSpeedUpAudio::samplesLeft(int rate) const
{
    long long const duration = GetDuration();
    if (duration <= 0)
        return std::nullopt;
    // Needs startTime_, which push sets together with tempo_. From time 0, a duration of 5000000
    // at 48000 Hz allows 240000 samples in all.
    return av_rescale(duration - *startTime_, rate, 1000000) - delivered_;
}

void FilterSpeedUpAudio::rememberShape(AVFrame const& frame)
{
    shape_ = NewAVFrame();
    if (av_channel_layout_copy(&shape_->ch_layout, &frame.ch_layout) < 0)
        throw std::bad_alloc();
    shape_->format = frame.format;
    shape_->sample_rate = frame.sample_rate;
}

bool FilterSpeedUpAudio::push()
{
    boost::intrusive_ptr<IDataAudio> const block = source().Read();
    if (!block)
        return false;
    if (!tempo_) {
        tempo_ = std::make_unique<AudioTempo>(*block, factor_);
        startTime_ = RoundedTime(static_cast<double>(block->GetTime()) / factor_);
    }
    tempo_->Push(*block);
    return true;
}

// Leaves position_ to the callers. shape_ stays too, but without startTime_ no silence is made
// until a new block arrives.
void FilterSpeedUpAudio::reset()
{
    tempo_.reset();
    startTime_.reset();
    delivered_ = 0;
    sourceEnded_ = false;
}

} // namespace Proc
} // namespace Zanvel
