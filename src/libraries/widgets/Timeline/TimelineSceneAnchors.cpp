// The pointer on the timeline scene: a press on a clip moves the play head, a press on empty
// space starts a rubber band, dragged and resized edges snap to the anchors of their track, and
// the view scrolls while the pointer is near its edges. No timer scrolls: only the moves do.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/ClipMoveController.h"
#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TimelineGraphicsView.h"

#include "Composition/Marker.h"
#include "Composition/Range.h"
#include "Ruler/Object.h"
#include "Timeline/Object.h"
#include "Util/ScopedFlagInvert.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include <cmath>
#include <utility>

using Zanvel::Util::ScopedFlagInvert;

namespace {

// The clip of an item, or null for an item of no clip.
Timeline::Clip const* clipOf(QGraphicsItem const* item)
{
    auto const* const clipItem = dynamic_cast<TimelineScene::ClipItem const*>(item);
    return clipItem ? clipItem->clip : nullptr;
}

} // namespace

// The running edit's own clips give no anchors. When a video clip's end moves, every video
// clip moves with it: none of them can anchor, but the video track still takes the beats.
SnapAnchors::Exclusion TimelineScene::editExclusion() const
{
    // The clips gathered here are left out when updateMouseAnchors rebuilds the anchors. Otherwise
    // a moving edge would be drawn to its own clip's old place. An item of no clip puts a null
    // into the set, so null can be among the excluded clips.
    SnapAnchors::Exclusion exclusion;
    Timeline::Object const* const document = timeline();
    if (moveController->dragInProgress())
    {
        for (QGraphicsItem* item : moveController->movingItemList())
            exclusion.clips.insert(clipOf(item));
    }
    ClipItem const* const resized = resizeDecoration->resizedItem();
    if (!resizeDecoration->resizeInProgress() || !resized)
        return exclusion;
    exclusion.clips.insert(resized->clip);
    Timeline::ClipTiming const* const timing = document ? document->timingOf(resized->clip) : nullptr;
    if (timing && timing->track == Timeline::VideoTrack
        && resizeDecoration->clipContext().border == ClipItem::RightBorder)
    {
        // Excluding every video clip would leave the track without any clip anchor, so the track
        // is named separately to stay a snapping target for the beats.
        exclusion.anchoredTracks.insert(Timeline::VideoTrack);
        for (auto const& entry : document->trackTiming(Timeline::VideoTrack))
            exclusion.clips.insert(entry.second);
    }
    return exclusion;
}

void TimelineScene::updateMouseAnchors(int flags, boost::function<bool(Timeline::Clip const*)> skip)
{
    // The flag is cleared before the document is looked at, so a scene with no document ends with
    // an empty anchor set and no rebuild pending, instead of trying again on each move.
    mouseAnchorsDue = false;
    Timeline::Object const* const document = timeline();
    if (!document)
    {
        mouseAnchors.clear();
        return;
    }
    Ruler::Object const* const record = ruler();
    Composition::Marker const* const marker = playHead();
    mouseAnchors.rebuild(*document, flags, editExclusion(), skip, record ? &record->beats : nullptr,
                         marker ? std::optional<long long>(marker->position) : std::nullopt);
}

long long TimelineScene::findNearestAnchor(Timeline::TrackType track, long long time) const
{
    return mouseAnchors.nearest(track, time);
}

// No snapping on the video track while dragging (its clips stand end to end), nor at a video
// clip's left edge while resizing.
Timeline::TrackType TimelineScene::currentAnchorTrack() const
{
    // Track 0 means no snapping, and applyMouseAnchors leaves the event alone on it. A drag is
    // judged by the tape under its target point rather than the one it came from, so snapping
    // changes as the clip crosses tapes.
    if (moveController->dragInProgress())
    {
        Timeline::TrackType const track = tapeTrack(moveController->targetPoint().area);
        return track == Timeline::VideoTrack ? Timeline::TrackType(0) : track;
    }
    ClipItem* const resized = resizeDecoration->resizeInProgress() ? editedItem : nullptr;
    if (!resized)
        return Timeline::TrackType(0);
    Timeline::TrackType const track = tapeTrack(linksSynchronizer->findArea(resized));
    if (track == Timeline::VideoTrack && resizeDecoration->clipContext().border != ClipItem::RightBorder)
        return Timeline::TrackType(0);
    return track;
}

// Snapping works by rewriting the event's scene position, so it has to run before the base class
// hands the move to the grabbing item. The items then follow the snapped position without knowing
// of anchors.
void TimelineScene::applyMouseAnchors(QGraphicsSceneMouseEvent* event) const
{
    if (!mouseGrabberItem() || event->type() != QEvent::GraphicsSceneMouseMove)
        return;
    Timeline::TrackType const track = currentAnchorTrack();
    if (track == 0)
        return;
    // The anchor is compared with the clip's edge, not with the pointer. With the pointer at 1050
    // and an offset of 30 the edge is at 1020; if the nearest anchor is 1000 and the reach is 50,
    // the event moves to 1030, which puts the edge exactly on 1000.
    long long const edge = static_cast<long long>(event->scenePos().x()) - mouseAnchorOffset;
    long long const snapped = findNearestAnchor(track, edge);
    // The width of one viewport pixel in scene units keeps the snapping reach constant on screen
    // at every zoom: at a scale of 0.1 a pixel is 10 units, so a reach of 5 pixels covers 50 units
    // of time.
    double const pixel = view->viewportTransform().inverted().mapRect(QRectF(0, 0, 1, 1)).width();
    if (std::abs(static_cast<double>(edge - snapped)) <= view->mouseAnchorArea() * pixel)
        event->setScenePos(QPointF(static_cast<double>(snapped + mouseAnchorOffset), event->scenePos().y()));
}

void TimelineScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    selectionRect->hide();
    selectionRect->setRect(QRectF());
    if (event->button() == Qt::RightButton)
        return;
    // The base class picks the grabber and lets the items begin a resize, so the offset, the click
    // and the rubber band below can only be worked out after it returns.
    QGraphicsScene::mousePressEvent(event);
    if (QGraphicsItem* const grabber = mouseGrabberItem())
    {
        // While resizing, the offset is the distance from the pointer to the moving edge;
        // otherwise it is the pointer's x inside the grabbed item. It stays fixed until the next
        // press that finds a grabber, and applyMouseAnchors subtracts it on each move.
        double const offset = resizeDecoration->resizeInProgress()
                                  ? event->scenePos().x() - static_cast<double>(resizeDecoration->resizeTimestamp())
                                  : grabber->mapFromScene(event->scenePos()).x();
        mouseAnchorOffset = static_cast<long long>(offset);
    }
    if (event->button() != Qt::LeftButton)
        return;

    clickedPlayHead = playHeadOfClick(event);
    // The base class leaves the press unaccepted when no item took it, which is how empty space is
    // recognised. The band starts as an empty rectangle and gets its size from the moves.
    if (!items.empty() && !event->isAccepted())
    {
        selectionRect->setBrush(QBrush(view->rectangleSelectionAreaColor(), Qt::SolidPattern));
        selectionRect->show();
    }
}

void TimelineScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // A move that arrives while another is being handled is dropped, so nothing called below can
    // recurse into this handler.
    if (mouseMoveGuard)
        return;
    ScopedFlagInvert const guard(mouseMoveGuard);
    if (!selectedClips().isEmpty())
        updatePlaybackHighlight();
    // The position is kept before applyMouseAnchors can overwrite it: scrolling must follow the
    // real pointer, not the anchor the edge jumped to.
    QPointF const pointer = event->scenePos();
    applyMouseAnchors(event);
    QGraphicsScene::mouseMoveEvent(event);
    if (selectionRect->isVisible())
    {
        // Normalizing is needed for a band drawn up or to the left, whose corners would otherwise
        // give a negative width or height.
        QRectF const band = QRectF(event->buttonDownScenePos(Qt::LeftButton), event->scenePos()).normalized();
        QPainterPath area;
        area.addRect(band);
        setSelectionArea(area, Qt::IntersectsItemShape, QTransform());
        selectionRect->setRect(band);
    }
    if (mouseGrabberItem())
        resizeDecoration->updateDecoration();
    if (mouseGrabberItem() || placeholderLine->isVisible() || selectionRect->isVisible() || editInProgress())
        applyAutoscroll(pointer, autoscrollMargins());
}

void TimelineScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    selectionRect->hide();
    selectionRect->setRect(QRectF());
    QGraphicsScene::mouseReleaseEvent(event);
    // The click is taken only after the base class has handled the release, and the exchange
    // empties it, so one press can move the play head once at most. onDragStarted resets it, so a
    // drag finds nothing here.
    std::optional<long long> const clicked = std::exchange(clickedPlayHead, std::nullopt);
    if (clicked && event->button() == Qt::LeftButton)
        markerUserChange(*clicked);
}

// A plain press on a clip, inside the composition, puts the play head there once the button
// is released. A press that starts a drag or a resize leaves the play head where it stood, so
// that the edit can snap to it; the edit places the play head itself when it ends.
std::optional<long long> TimelineScene::playHeadOfClick(QGraphicsSceneMouseEvent const* press) const
{
    if (press->modifiers() != Qt::NoModifier || editInProgress())
        return std::nullopt;
    QGraphicsItem* const hit = itemAt(press->scenePos(), view->transform());
    auto const* clipItem = dynamic_cast<ClipItem const*>(hit);
    // The topmost item may be a child lying on the clip, so its direct parent is tried as well;
    // deeper nesting is not followed.
    if (!clipItem && hit)
        clipItem = dynamic_cast<ClipItem const*>(hit->parentItem());
    Composition::Range const* const range = rootRange();
    if (!clipItem || !range || !playHead())
        return std::nullopt;
    long long const position = static_cast<long long>(press->scenePos().x());
    if (position < 0 || position > range->to - range->from)
        return std::nullopt;
    return position;
}

void TimelineScene::applyAutoscroll(QPointF const& pos, QMarginsF const& margins)
{
    QRectF const visible = visibleClipsArea();
    QRectF const inner = visible.marginsRemoved(margins);
    if (inner.contains(pos))
        return;
    double const step = autoscrollSpeed();
    // Within the side margins x is set one step beyond the view's edge, otherwise it stays at the
    // pointer and only the height can scroll. With the view at 0 to 1000, margins of 50, a step of
    // 20 and the pointer at 980, x becomes 1020 and the range 970 to 1070 is brought into view.
    double x = pos.x();
    if (pos.x() <= visible.left() + margins.left())
        x = viewArea().left() - step;
    else if (pos.x() >= visible.right() - margins.right())
        x = viewArea().right() + step;
    rescale();
    view->ensureVisible(QRectF(x - margins.left(), pos.y() - margins.top(), margins.left() + margins.right(),
                               margins.top() + margins.bottom()),
                        0, 0);
}

QMarginsF TimelineScene::pixelMargins(int horizontal, int right, int vertical) const
{
    // Margins are given in pixels and turned into scene units: at a scale of 0.1, 30 pixels become
    // 300 units. Mapping a QPoint rounds to whole units, and the vertical value serves both top
    // and bottom.
    QTransform const toScene = view->transform().inverted();
    QPoint const near = toScene.map(QPoint(horizontal, vertical));
    QPoint const far = toScene.map(QPoint(right, 0));
    return QMarginsF(near.x(), near.y(), far.x(), near.y());
}

QMarginsF TimelineScene::autoscrollMargins() const
{
    int const margin = view->autoscrollMargin();
    return pixelMargins(margin, margin, margin);
}

QMarginsF TimelineScene::autoscrollDropMargins() const
{
    int const margin = view->autoscrollMargin();
    return pixelMargins(margin, view->autoscrollDropMargin(), margin);
}

double TimelineScene::autoscrollSpeed() const
{
    return view->transform().inverted().map(QPoint(view->autoscrollSpeed(), 0)).x();
}

QRectF TimelineScene::clipsArea() const
{
    QRectF area = sceneRect();
    if (area.left() < 0)
        area.setLeft(0);
    return area;
}

QRectF TimelineScene::visibleArea(QGraphicsItem const* item) const
{
    return item->mapFromScene(visibleClipsArea()).boundingRect() & item->boundingRect();
}

long long TimelineScene::duration() const
{
    // Scene widths are read as times here, so the widest tape gives the length; without tapes it
    // is 0.
    double longest = 0;
    for (TrackEngine const& tape : tapes)
        longest = std::max(longest, tape.area->width());
    return static_cast<long long>(longest);
}

Timeline::TrackType TimelineScene::tapeTrack(StickyArea const* area) const
{
    // A null area, or one that is no tape, gives 0, which currentAnchorTrack passes on as no
    // snapping.
    for (auto tape = tapes.cbegin(); tape != tapes.cend(); ++tape)
    {
        if (area && tape->area == area)
            return tape.key();
    }
    return Timeline::TrackType(0);
}
