/*
 * Lays a provider's picture over each source frame. Read asks the provider with the frame's time
 * and size, brings both images to that size, and blends into a copy. Timing and seeking are the
 * source's own.
 */
#include "Zanvel/Proc/FilterOverlay.h"

#include "Zanvel/Proc/BgraFrames.h"

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<FilterOverlay> FilterOverlay::Create(boost::intrusive_ptr<IStreamVideo> source)
{
    return new FilterOverlay(std::move(source));
}

FilterOverlay::FilterOverlay(boost::intrusive_ptr<IStreamVideo> source)
    : FilterBase(std::move(source))
{
}

void FilterOverlay::SetOverlayProvider(boost::intrusive_ptr<IOverlayProvider> const& provider)
{
    provider_ = provider;
}

long long FilterOverlay::GetDuration() const
{
    return source().GetDuration();
}

long long FilterOverlay::GetPosition()
{
    return source().GetPosition();
}

void FilterOverlay::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(time, std::move(reference));
}

boost::intrusive_ptr<IDataVideo> FilterOverlay::Read()
{
    boost::intrusive_ptr<IDataVideo> frame = source().Read();
    // Without a provider, or when it has no picture for this time, the source's frame is returned
    // with no conversion or copy.
    if (!frame || !provider_)
        return frame;
    Conf::FrameInfo const info = frame->GetFrameInfo();
    CropInfo crop;
    boost::intrusive_ptr<IDataVideo> const picture = provider_->GetPicture(frame->GetTime(), info, crop);
    if (!picture)
        return frame;
    boost::intrusive_ptr<DataVideoFF> drawn =
        BgraFrames::Copy(*BgraFrames::Converted(frame, info.width, info.height, frameScaler_));
    BgraFrames::BlendOver(*drawn, *BgraFrames::Converted(picture, info.width, info.height, pictureScaler_));
    // The result is a new frame object, so it is given the source frame's time and duration to
    // keep its place in the stream.
    drawn->SetTime(frame->GetTime());
    drawn->SetDuration(frame->GetDuration());
    return drawn;
}

} // namespace Proc
} // namespace Zanvel
