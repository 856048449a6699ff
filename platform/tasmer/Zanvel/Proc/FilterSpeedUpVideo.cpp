/*
 * Divides source times by the factor on the way out and multiplies requested times by it on the
 * way in, so that callers work on the output timeline alone. At factor 2 a frame at 80000 lasting
 * 40000 comes out at 40000 lasting 20000, and a seek to 40000 asks the source for 80000.
 */
#include "Zanvel/Proc/FilterSpeedUpVideo.h"

#include "Zanvel/Proc/SpeedFactor.h"

namespace Zanvel {
namespace Proc {

FilterSpeedUpVideo::FilterSpeedUpVideo(boost::intrusive_ptr<IStreamVideo> source, double factor)
    : FilterBase(std::move(source))
    , factor_(CheckedSpeedFactor(factor))
{
}

long long FilterSpeedUpVideo::GetDuration() const
{
    return toOutput(source().GetDuration());
}

long long FilterSpeedUpVideo::GetPosition()
{
    return toOutput(source().GetPosition());
}

void FilterSpeedUpVideo::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(toSource(time), std::move(reference));
}

boost::intrusive_ptr<IDataVideo> FilterSpeedUpVideo::Read()
{
    boost::intrusive_ptr<IDataVideo> const frame = source().Read();
    if (!frame)
        return nullptr;
    // Start and end are both mapped, so that retimed frames still join without gaps.
    long long const start = toOutput(frame->GetTime());
    long long const end = toOutput(frame->GetTime() + frame->GetDuration());
    boost::intrusive_ptr<IDataVideo> retimed = frame->Duplicate();
    // The new times go on the duplicate, so this method does not set the time of the frame the
    // source delivered.
    retimed->SetTime(start);
    retimed->SetDuration(end - start);
    return retimed;
}

long long FilterSpeedUpVideo::toOutput(long long sourceTime) const
{
    return RoundedTime(static_cast<double>(sourceTime) / factor_);
}

long long FilterSpeedUpVideo::toSource(long long outputTime) const
{
    return RoundedTime(static_cast<double>(outputTime) * factor_);
}

} // namespace Proc
} // namespace Zanvel
