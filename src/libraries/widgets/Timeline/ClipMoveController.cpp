#include "Timeline/ClipMoveController.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/ClipOrder.h"
#include "Timeline/PlaceholderItem.h"
#include "Timeline/TimelineGraphicsView.h"

#include "Timeline/Object.h"

#include <algorithm>

namespace {

// Vertical offsets count this many times as much as horizontal ones, squared.
double const verticalWeight = 200;

double weightedDistance(QPointF const& target, QPointF const& point)
{
    QPointF const d = point - target;
    return d.x() * d.x() + verticalWeight * d.y() * d.y();
}

// The timing the document holds for the item's clip; the item's own for a clip it lost.
Timeline::ClipTiming documentTiming(QGraphicsItem* const& item)
{
    auto const* const clipItem = static_cast<TimelineScene::ClipItem const*>(item);
    Timeline::Object const* const document = clipItem->clip->timeline;
    Timeline::ClipTiming const* const timing = document ? document->timingOf(clipItem->clip) : nullptr;
    return timing ? *timing : clipItem->timing();
}

} // namespace

TimelineScene::ClipMoveController::ClipMoveController(TimelineScene* owner, QObject*)
    : scene(owner)
{
    connect(this, &StickyMoveController::dragStarted, this, [this] {
        for (QGraphicsItem* item : qAsConst(movingItems))
            scene->linksSynchronizer->ignoreRestore(item);
        for (QGraphicsItem* item : followedPoints.keys())
            scene->linksSynchronizer->ignoreRestore(item);
    });
    connect(this, &StickyMoveController::dragFinished, this, [this] { scene->linksSynchronizer->storeLinks(); });
}

StickyArea* TimelineScene::ClipMoveController::dragSourceArea() const
{
    return dragInProgress() ? sourceArea : nullptr;
}

QList<QGraphicsItem*> const& TimelineScene::ClipMoveController::movingItemList() const
{
    return movingItems;
}

// A video or overlay clip brings what hangs on it, except its own sound, which follows through
// its link; the sound of a video clip moves alone and only when it is grabbed itself. Items of
// no clip (a recording) never move, and nothing moves while the timeline is locked.
QList<QGraphicsItem*> TimelineScene::ClipMoveController::itemsToMove(QGraphicsItem* item) const
{
    auto const* const grabbed = dynamic_cast<ClipItem const*>(item);
    if (!grabbed || !grabbed->clip || scene->recordingItem)
        return {};
    Timeline::TrackType const dragTrack = scene->tapeTrack(sourceArea);
    QList<QGraphicsItem*> taken;
    for (QGraphicsItem* candidate : StickyMoveController::itemsToMove(item))
    {
        auto const* const clipItem = dynamic_cast<ClipItem const*>(candidate);
        if (!clipItem || !clipItem->clip)
            continue;
        Timeline::TrackType const track = scene->tapeTrack(findArea(candidate));
        if (track == Timeline::VideoTrack || track == Timeline::OverlayTrack)
        {
            if (track != dragTrack)
                continue;
            for (QGraphicsItem* slave : scene->linksSynchronizer->slaves(candidate))
            {
                auto const* const slaveItem = dynamic_cast<ClipItem const*>(slave);
                if (slaveItem && slaveItem->clip && !taken.contains(slave)
                    && scene->tapeTrack(findArea(slave)) != Timeline::VideoSoundTrack)
                    taken.append(slave);
            }
        }
        else if (track == Timeline::VideoSoundTrack && (candidate != item || dragTrack != track))
        {
            continue;
        }
        if (!taken.contains(candidate))
            taken.append(candidate);
    }
    std::sort(taken.begin(), taken.end(), ClipOrderT<QGraphicsItem*, ClipTimingOrder>(documentTiming));
    return taken;
}

bool TimelineScene::ClipMoveController::pointCompare(QPointF const& target, QPointF const& a, QPointF const& b) const
{
    if (!scene || !scene->view)
        return weightedDistance(target, a) < weightedDistance(target, b);
    QPointF const t = scene->view->mapFromScene(target);
    return weightedDistance(t, scene->view->mapFromScene(a)) < weightedDistance(t, scene->view->mapFromScene(b));
}

// On the tracks that hang on the video track, the group's rightmost clip starts no later than
// just before the video track's end.
QPointF TimelineScene::ClipMoveController::searchPointCorrection(StickyArea* area, QPointF const& point) const
{
    if (!scene)
        return point;
    Timeline::TrackType const track = scene->tapeTrack(area);
    StickyArea const* const videoTape = scene->trackInfo(Timeline::VideoTrack).area;
    if (track == 0 || track == Timeline::VideoTrack || track == Timeline::MusicTrack || !videoTape)
        return point;
    double const latest = videoTape->width() - rightmostOffset - static_cast<double>(Timeline::Clip::MIN_DURATION);
    return QPointF(std::min(point.x(), latest), point.y());
}

void TimelineScene::ClipMoveController::startDrag(QGraphicsItem* item)
{
    StickyMoveController::startDrag(item);
    if (movingItems.isEmpty() || !leadItem)
        return;
    QGraphicsItem const* const rightmost =
        *std::max_element(movingItems.cbegin(), movingItems.cend(), XOrder());
    rightmostOffset = rightmost->scenePos().x() - leadItem->scenePos().x();
}

void TimelineScene::ClipMoveController::finishDrag()
{
    StickyMoveController::finishDrag();
    rightmostOffset = 0;
}

// As wide and as high as the items together, from the first item's start.
QGraphicsItem* TimelineScene::ClipMoveController::createPlaceholder(QGraphicsItem* parent,
                                                                   QList<QGraphicsItem*> const& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto const* const first = dynamic_cast<ClipItem const*>(items.first());
    double left = first ? static_cast<double>(first->timing().timestamp) : items.first()->scenePos().x();
    double right = left;
    double top = items.first()->scenePos().y();
    double bottom = top;
    for (QGraphicsItem const* item : items)
    {
        QRectF const bounds = item->mapRectToScene(item->boundingRect());
        left = std::min(left, item->scenePos().x());
        right = std::max(right, bounds.right());
        top = std::min(top, item->scenePos().y());
        bottom = std::max(bottom, bounds.bottom());
    }
    return new PlaceholderItem(QRectF(0, 0, right - left, bottom - top), parent);
}
