/*
 * Puts the timeline's own rules in front of those of the sticky area it derives from. A drop has
 * to pass the state of the video tape, then the area's own check, then the clip type filter; a
 * requested position is clamped before the area looks for its point. The video area and the
 * headers are looked up in the scene at each call, so no copy of their state has to be kept in
 * step.
 */
#include "Timeline/TapeItem.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipMoveController.h"
#include "Timeline/PlaceholderItem.h"
#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/Sticky/StickyMagneticLine.h"
#include "Timeline/Sticky/StickyMultiLine.h"
#include "Timeline/TrackHeaderItem.h"

#include <algorithm>

// The filter holds its own copy of the mask; an item without a clip, or whose type shares no bit
// with the mask, fails it.
template <class T>
TimelineScene::TapeItem<T>::TapeItem(TimelineScene* owner, int clipMask, Timeline::TrackType trackType,
                                     QObject* parent)
    : T(parent)
    , scene(owner)
    , filter([clipMask](ClipItem const* item) { return item->clip && (item->clip->type & clipMask) != 0; })
    , track(trackType)
{
}

template <class T>
bool TimelineScene::TapeItem<T>::isAcceptable(QList<QGraphicsItem*> const& candidates) const
{
    StickyArea const* const video = scene->trackInfo(Timeline::VideoTrack).area;
    if (video && track != Timeline::VideoTrack && track != Timeline::MusicTrack)
    {
        if (video->begin() == video->end())
            return false;
        // While the only clip is dragged away, its tape still holds a placeholder, so comparing
        // begin() with end() alone would not show it as empty.
        bool const lastOneLeaving = scene->moveController->dragSourceArea() == video
                                    && std::next(video->begin()) == video->end()
                                    && dynamic_cast<PlaceholderItem const*>(*video->begin());
        if (lastOneLeaving)
            return false;
    }
    QList<ClipItem const*> clips;
    for (QGraphicsItem const* candidate : candidates)
    {
        // Items that are not clips are left out here, so the type filter never judges them.
        if (auto const* const item = dynamic_cast<ClipItem const*>(candidate))
            clips.append(item);
    }
    if (!T::isAcceptable(candidates))
        return false;
    return !filter || std::all_of(clips.cbegin(), clips.cend(), filter);
}

template <class T>
StickyArea::StickyPoint TimelineScene::TapeItem<T>::findStickyPoint(QPointF const& pos, QGraphicsItem* item)
{
    long long x = std::max(0LL, static_cast<long long>(pos.x()));
    StickyArea const* const video = scene->trackInfo(Timeline::VideoTrack).area;
    // If MIN_DURATION were 40 and the video 1000 wide, x 990 would become 960; a video shorter
    // than the minimum gives 0.
    if (video && attachedTrack())
        x = std::max(0LL, std::min(x, static_cast<long long>(video->width()) - Timeline::Clip::MIN_DURATION));
    return T::findStickyPoint(QPointF(static_cast<qreal>(x), pos.y()), item);
}

template <class T>
bool TimelineScene::TapeItem<T>::placeholderNeeded() const
{
    return Timeline::onVideoTrack(track);
}

// The video tape keeps a clip dragged anywhere below its upper edge (less half the clip's
// height), the music tape everything below its header's top, the linked sound only drags within
// its own band; the overlay and title tapes everything above y 0.
template <class T>
bool TimelineScene::TapeItem<T>::isMovingHolded(QRectF const& rect) const
{
    if (track == Timeline::VideoSoundTrack)
        return false;
    if (track == Timeline::OverlayTrack || track == Timeline::TitleTrack)
        return rect.top() < 0;
    TrackHeaderItem const* const header = scene->trackInfo(track).header;
    if (!header)
        return false;
    QRectF const band = header->sceneBoundingRect();
    // A clip 60 high over a band starting at y 200 stays on the video tape while its top is below
    // 170.
    qreal const margin = track == Timeline::VideoTrack ? rect.height() / 2 : 0;
    if (!holdsFarSide)
        return rect.top() > band.top() - margin && rect.top() < band.bottom();
    // The side towards which the area stacks its levels is left open; only the opposite edge
    // releases the drag.
    if (this->verticalDirection() == StickyArea::Down)
        return rect.top() > band.top() - margin;
    return rect.top() < band.bottom();
}

template <class T>
Timeline::TrackType TimelineScene::TapeItem<T>::trackType() const
{
    return track;
}

// The tapes whose clips hang on the video track.
template <class T>
bool TimelineScene::TapeItem<T>::attachedTrack() const
{
    return track != Timeline::VideoTrack && track != Timeline::MusicTrack;
}

// The member templates are defined in this source file, so another kind of area needs its own line
// here to link.
template class TimelineScene::TapeItem<StickyMagneticLine>;
template class TimelineScene::TapeItem<StickyMultiLine>;
template class TimelineScene::TapeItem<StickyCompositeArea>;
