/*
 * Resamples a video stream to a constant frame rate by repeating or dropping source frames. Output
 * times are computed from a running frame number, so rounding errors do not add up. Read keeps two
 * source frames, the one showing and its successor, and moves on while the successor has already
 * started. Seeking and releasing discard both frames and the cached duration.
 */
#include "Zanvel/Proc/FilterFrameRate.h"

#include <algorithm>

namespace Zanvel {
namespace Proc {
namespace {

// Frame numbers times microseconds times rate terms overflow 64 bits for long streams.
__extension__ using Wide = __int128;

long long constexpr kMicroseconds = 1000000;

boost::intrusive_ptr<Conf::IFormatCodecVideo const> describe(IStreamVideo const& source,
                                                             boost::rational<long long> const& frameRate)
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const sourceFormat = source.GetFormatCodec();
    boost::intrusive_ptr<Conf::IFormatCodecVideo> format =
        sourceFormat ? sourceFormat->Clone() : Conf::IFormatCodecVideo::Create();
    format->SetFrameRate(frameRate.numerator(), frameRate.denominator());
    return format;
}

} // namespace

FilterFrameRate::FilterFrameRate(boost::intrusive_ptr<IStreamVideo> source, boost::rational<long long> const& frameRate)
    : FilterBase(std::move(source))
    , frameRate_(frameRate)
{
    // The check has to come before the first time calculation, as the numerator is a divisor in
    // timeOfFrame.
    if (frameRate_ <= 0)
        ZANVEL_THROW(FilterException, "A frame rate must be positive");
    // The parameter of the same name has been moved from, so this-> is needed to reach the stream
    // held by the base.
    format_ = describe(this->source(), frameRate_);
}

long long FilterFrameRate::GetDuration() const
{
    return source().GetDuration();
}

long long FilterFrameRate::GetPosition()
{
    return timeOfFrame(nextFrame_);
}

void FilterFrameRate::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    // Snaps to the start of the frame showing at that time: at 30 frames per second, a seek to
    // 50000 becomes frame 1 and asks the source for 33333.
    nextFrame_ = frameAt(std::max(time, 0LL));
    current_.reset();
    following_.reset();
    sourceEnded_ = false;
    sourceDuration_.reset();
    source().RequestSeek(timeOfFrame(nextFrame_), std::move(reference));
}

void FilterFrameRate::ReleaseInternalData()
{
    FilterBase::ReleaseInternalData();
    nextFrame_ = 0;
    current_.reset();
    following_.reset();
    sourceEnded_ = false;
    sourceDuration_.reset();
}

boost::intrusive_ptr<IDataVideo> FilterFrameRate::Read()
{
    long long const time = timeOfFrame(nextFrame_);
    long long const duration = sourceDuration();
    if (IsTerminated() || (duration > 0 && time >= duration))
        return nullptr;
    if (!current_) {
        current_ = readSource();
        sourceEnded_ = !current_;
        if (!current_)
            return nullptr;
    }
    while (true) {
        if (!following_ && !sourceEnded_) {
            following_ = readSource();
            sourceEnded_ = !following_;
        }
        // A successor starting exactly at the output time is taken; one starting later waits for a
        // later Read.
        if (!following_ || following_->GetTime() > time)
            break;
        current_ = std::move(following_);
    }
    // A frame without duration counts as lasting one microsecond, so it can still be shown at its
    // own start time.
    bool const currentIsOver = time >= current_->GetTime() + std::max(current_->GetDuration(), 1LL);
    if (duration <= 0 && sourceEnded_ && currentIsOver)
        return nullptr;

    // The end is the next frame's start, so frames join without gaps: at 30 per second the first
    // three last 33333, 33333 and 33334.
    long long end = timeOfFrame(nextFrame_ + 1);
    if (duration > 0)
        end = std::min(end, duration);
    // The same source frame may be delivered repeatedly with different times, so each output gets
    // its own object.
    boost::intrusive_ptr<IDataVideo> frame = current_->Duplicate();
    frame->SetTime(time);
    frame->SetDuration(end - time);
    ++nextFrame_;
    return frame;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> FilterFrameRate::GetFormatCodec() const
{
    return format_;
}

long long FilterFrameRate::sourceDuration()
{
    if (!sourceDuration_)
        sourceDuration_ = source().GetDuration();
    return *sourceDuration_;
}

boost::intrusive_ptr<IDataVideo> FilterFrameRate::readSource()
{
    // Reading may reveal a new length, so the next Read asks for the duration again.
    sourceDuration_.reset();
    return source().Read();
}

long long FilterFrameRate::timeOfFrame(long long frame) const
{
    return static_cast<long long>(Wide(frame) * kMicroseconds * frameRate_.denominator() / frameRate_.numerator());
}

long long FilterFrameRate::frameAt(long long time) const
{
    // Frame times are rounded down, so the frame starting exactly at `time` may be one later
    // than the plain quotient says.
    long long frame =
        static_cast<long long>(Wide(time) * frameRate_.numerator() / (Wide(kMicroseconds) * frameRate_.denominator()));
    // At 30 frames per second, time 33333 gives quotient 0, yet frame 1 starts at 33333, so the
    // loop steps to 1.
    while (timeOfFrame(frame + 1) <= time)
        ++frame;
    return frame;
}

} // namespace Proc
} // namespace Zanvel
