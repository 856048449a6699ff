/*
 * Repeats one stored frame as a short video stream. The index of the next copy is the whole
 * position: Read stamps a duplicate with the time derived from it, and DoSeek turns the time
 * stored by RequestSeek back into an index. SetSettings changes how many copies there are and
 * leaves the index alone.
 */
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include "Zanvel/Proc/SettingsStreamOneFrame.h"

#include <algorithm>

namespace Zanvel {
namespace Proc {
namespace {

boost::intrusive_ptr<Conf::IFormatCodecVideo const> describe(IDataVideo const& frame)
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo> format = Conf::IFormatCodecVideo::Create();
    format->SetFrameInfo(frame.GetFrameInfo());
    Conf::SetChild(format->GetProperties(), Conf::IFormatCodecVideo::TAG_IMAGE_FLAG).SetBool(true);
    // The rate is one frame per duration, so 40000 microseconds give 1000000/40000, or 25 frames a
    // second. Without a positive duration there is no rate to state, and none is set.
    if (frame.GetDuration() > 0)
        format->SetFrameRate(1000000, frame.GetDuration());
    return format;
}

} // namespace

boost::intrusive_ptr<StreamOneFrameVideo> StreamOneFrameVideo::Create(boost::intrusive_ptr<IDataVideo> const& frame)
{
    if (!frame)
        ZANVEL_THROW(FilterException, "A one-frame stream needs a frame");
    return new StreamOneFrameVideo(frame);
}

// The description is made from the field because the parameter has already been moved from; frame_
// must therefore stay declared before format_.
StreamOneFrameVideo::StreamOneFrameVideo(boost::intrusive_ptr<IDataVideo> frame)
    : frame_(std::move(frame))
    , format_(describe(*frame_))
{
}

void StreamOneFrameVideo::SetSettings(Settings const& settings)
{
    auto const* oneFrame = dynamic_cast<SettingsStreamOneFrame const*>(&settings);
    if (!oneFrame)
        ZANVEL_THROW(FilterException, "A one-frame stream takes one-frame settings, not " + settings.GetClassId());
    if (oneFrame->GetFrameCount() < 1)
        ZANVEL_THROW(FilterException, "A one-frame stream delivers its frame at least once");
    frameCount_ = oneFrame->GetFrameCount();
}

long long StreamOneFrameVideo::GetDuration() const
{
    return copyDuration() * frameCount_;
}

long long StreamOneFrameVideo::GetPosition()
{
    return copyDuration() * nextCopy_;
}

void StreamOneFrameVideo::RequestSeek(long long time, boost::intrusive_ptr<IStream>)
{
    requestedSeek_ = time;
}

void StreamOneFrameVideo::DoSeek()
{
    setSeekResult(true);
    if (!requestedSeek_)
        return;
    long long const duration = copyDuration();
    // With copies of 40000 microseconds, a seek to 90000 picks copy 2, which starts at 80000.
    // Negative times pick copy 0, and so does any time when the copies have no duration, which
    // also avoids a division by zero.
    long long const copy = duration > 0 ? std::max(*requestedSeek_, 0LL) / duration : 0;
    // The cap comes before the narrowing to int. An index equal to the count means the end, where
    // Read returns null.
    nextCopy_ = static_cast<int>(std::min<long long>(copy, frameCount_));
    requestedSeek_.reset();
}

Core::Property StreamOneFrameVideo::GetStatistic() const
{
    Core::Property statistic("StreamOneFrameVideo");
    statistic.AddChild(Core::Property("framesRead")).SetInt(framesRead_);
    return statistic;
}

void StreamOneFrameVideo::ReleaseInternalData()
{
    nextCopy_ = 0;
}

boost::intrusive_ptr<IDataVideo> StreamOneFrameVideo::Read()
{
    if (IsTerminated() || nextCopy_ >= frameCount_)
        return nullptr;
    // The time is set on a duplicate, so the stored frame keeps its own.
    boost::intrusive_ptr<IDataVideo> copy = frame_->Duplicate();
    copy->SetTime(copyDuration() * nextCopy_);
    ++nextCopy_;
    ++framesRead_;
    return copy;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> StreamOneFrameVideo::GetFormatCodec() const
{
    return format_;
}

long long StreamOneFrameVideo::copyDuration() const
{
    // A negative duration counts as 0, so copy times never run backwards.
    return std::max(frame_->GetDuration(), 0LL);
}

} // namespace Proc
} // namespace Zanvel
