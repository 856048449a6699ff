/*
 * Turns the next frame of a source into a stream of fixed length. The position serves as both the
 * start time of the coming frame and the end mark: Read delivers one frame from there to the end,
 * then moves the position to the duration, and a seek or release moves it back. Other calls mostly
 * pass straight to the source.
 */
#include "Media/FrameStretch.h"

#include "Zanvel/CallStack.h"
#include "Zanvel/Proc/ProcException.h"

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<IStreamVideo> FrameStretch::Create(boost::intrusive_ptr<IStreamVideo> const& source,
                                                        long long duration)
{
    return new FrameStretch(source, duration);
}

FrameStretch::FrameStretch(boost::intrusive_ptr<IStreamVideo> const& source, long long duration)
    : duration_(duration)
    , source_(source)
{
    // A positive duration also ensures that the initial position 0 is not yet the end, so the
    // first Read asks the source.
    if (!source_ || duration_ <= 0)
        BOOST_THROW_EXCEPTION(std::invalid_argument("FrameStretch\n" + GetCallStack()));
}

void FrameStretch::Initialize(Core::Property const&)
{
    ZANVEL_THROW(FilterException, "Method not implemented");
}

Core::Property FrameStretch::GetSettings() const
{
    ZANVEL_THROW(FilterException, "Method not implemented");
}

long long FrameStretch::GetDuration() const
{
    return duration_;
}

long long FrameStretch::GetPosition()
{
    return position_;
}

void FrameStretch::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    // With a duration of 5000000, a seek to 7000000 lands on 5000000 and the next Read returns
    // null; a negative time becomes 0.
    position_ = std::max(std::min(time, duration_), 0LL);
    source_->RequestSeek(0, std::move(reference));
}

void FrameStretch::DoSeek()
{
    source_->DoSeek();
}

bool FrameStretch::GetSeekResult()
{
    // Without the source's frame there is nothing to stretch, so its failure is ours.
    return source_->GetSeekResult();
}

Core::Property FrameStretch::GetStatistic() const
{
    return source_->GetStatistic();
}

void FrameStretch::Terminate()
{
    source_->Terminate();
}

bool FrameStretch::IsTerminated() const
{
    return source_->IsTerminated();
}

void FrameStretch::ReleaseInternalData()
{
    position_ = 0;
    source_->ReleaseInternalData();
}

boost::intrusive_ptr<IDataVideo> FrameStretch::Read()
{
    if (position_ == duration_)
        return nullptr;
    boost::intrusive_ptr<IDataVideo> const frame = source_->Read();
    // A source without a frame ends this stream as well, and later reads return null without
    // asking it again until the position is moved.
    if (!frame) {
        position_ = duration_;
        return nullptr;
    }
    // The source may still hold its frame, and delivered frames are never changed: the new
    // times go on a copy that shares the pixels.
    boost::intrusive_ptr<IDataVideo> stretched = frame->Duplicate();
    stretched->SetTime(position_);
    // After a seek to 2000000 in a stream of 5000000, the frame starts at 2000000 and lasts
    // 3000000.
    stretched->SetDuration(duration_ - position_);
    position_ = duration_;
    return stretched;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> FrameStretch::GetFormatCodec() const
{
    return source_->GetFormatCodec();
}

} // namespace Proc
} // namespace Zanvel
