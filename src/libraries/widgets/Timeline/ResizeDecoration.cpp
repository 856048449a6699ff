/*
 * Turns mouse events on two pixmap handles into a resize of one clip. The decoration filters the
 * handles' events: a press takes the start and latest contexts from the clip, each move
 * recalculates the latest one, settles whether a spacer shows and applies the result, and the
 * release finishes it. The border in latestContext doubles as the running state: it is set at the
 * press, and NoBorder means that no resize runs. An abort sends a release of its own down the same
 * path.
 */
#include "Timeline/ResizeDecoration.h"

#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/Sticky/StickyLinksSynchronizer.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include "Util/ScopedFlagInvert.h"
#include "Zanvel/Util/QtRAII/CursorGuard.h"

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>

#include <cstdlib>

namespace {

// The mark an item carries (data key 1) while it is resized.
int const resizingKey = 1;

QGraphicsPixmapItem* newHandle()
{
    auto* const handle = new QGraphicsPixmapItem;
    handle->setAcceptHoverEvents(true);
    handle->setFlag(QGraphicsItem::ItemIsSelectable, false);
    // Keeps the pixmap at its pixel size at every zoom, which is why updateDecoration() has to
    // convert its width to scene units.
    handle->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    // The whole rectangle takes the mouse, transparent pixels included.
    handle->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    return handle;
}

long long sceneTime(QGraphicsSceneMouseEvent const* event)
{
    return static_cast<long long>(event->scenePos().x());
}

} // namespace

using Zanvel::Util::ScopedFlagInvert;
using Zanvel::Util::QtRAII::CursorGuard;

TimelineScene::ResizeDecoration::ResizeDecoration(StickyLinksSynchronizer* linksSynchronizer)
    : synchronizer(linksSynchronizer)
    , leftHandle(newHandle())
    , rightHandle(newHandle())
{
    // The handles are scene items of their own, not children, so hiding the decoration does not
    // hide them.
    setFlag(ItemHasNoContents);
    hide();
    updateDecoration();
}

TimelineScene::ResizeDecoration::~ResizeDecoration()
{
    cursorGuard.reset();
    delete leftHandle;
    delete rightHandle;
}

void TimelineScene::ResizeDecoration::enableResize(ClipItem* item)
{
    // An item without a clip counts as none, so past this point a non-null `clip` member had a
    // clip when it was offered.
    ClipItem* const offered = item && item->clip ? item : nullptr;
    if (offered == clip || resizeInProgress())
        return;
    clip = offered;
    updateDecoration();
}

TimelineScene::ClipItem* TimelineScene::ResizeDecoration::resizedItem() const
{
    return clip;
}

bool TimelineScene::ResizeDecoration::resizeInProgress() const
{
    return clip && latestContext.border != ClipItem::NoBorder;
}

long long TimelineScene::ResizeDecoration::resizeTimestamp() const
{
    return clip ? edgeTime() : 0;
}

// With a spacer, the clip shows the size it had at the press (or the longer requested one) and
// the difference as the spacer.
TimelineScene::ClipItem::ResizeContext TimelineScene::ResizeDecoration::clipContext() const
{
    if (!spacingActive)
        return latestContext;
    // A press at 5000 ms dragged to 4000 shows 5000 with a spacer of 1000; dragged to 6000 it
    // shows 6000, also with a spacer of 1000.
    bool const shorter = latestContext.timing.duration < startContext.timing.duration;
    ClipItem::ResizeContext shown = shorter ? startContext : latestContext;
    shown.spacing = std::llabs(latestContext.timing.duration - startContext.timing.duration);
    return shown;
}

void TimelineScene::ResizeDecoration::abortResize()
{
    if (!clip || latestContext.border == ClipItem::NoBorder || !scene())
        return;
    // The flag keeps resizeFinish() from calling onResizeFinished(). The release still runs the
    // rest of it, so the size reached so far is finished, not taken back.
    ScopedFlagInvert const guard(aborting);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    scene()->sendEvent(startContext.border == ClipItem::RightBorder ? rightHandle : leftHandle, &release);
}

void TimelineScene::ResizeDecoration::updateDecoration()
{
    leftHandle->setVisible(clip);
    rightHandle->setVisible(clip);
    QCursor const cursor(clip ? Qt::SizeHorCursor : Qt::ArrowCursor);
    leftHandle->setCursor(cursor);
    rightHandle->setCursor(cursor);
    if (!clip)
        return;
    leftHandle->setZValue(clip->zValue() + 40);
    rightHandle->setZValue(clip->zValue() + 40);
    leftHandle->setPixmap(clip->leftResizeHandler());
    rightHandle->setPixmap(clip->rightResizeHandler());

    QRectF const painted = clip->mapRectToScene(clip->paintedRect());
    qreal left = painted.left();
    qreal right = painted.right();
    // While a lengthening shows a spacer, the moved handle goes to the item's outer bound if that
    // lies beyond the painted part.
    if (spacingActive && latestContext.timing.duration > startContext.timing.duration)
    {
        if (latestContext.border == ClipItem::RightBorder)
            right = std::max(right, clip->sceneBoundingRect().right());
        else if (latestContext.border == ClipItem::LeftBorder)
            left = std::min(left, clip->scenePos().x());
    }
    // The handle's width is measured in pixels and mapped back to scene units, so that its middle
    // sits on the edge. At 0.1 pixels per millisecond a 10 pixel handle covers 100 ms and is moved
    // left by 50.
    QTransform const view = TimelineItemGeometry::viewTransform(clip);
    qreal const handlePixels = leftHandle->deviceTransform(view).mapRect(leftHandle->boundingRect()).width();
    qreal const half = view.inverted().mapRect(QRectF(0, 0, handlePixels, 1)).width() / 2;
    leftHandle->setPos(left - half, painted.top());
    rightHandle->setPos(right - half, painted.top());
}

// The video track lays its clips end to end, so a shortening shows as a spacer until the
// release; elsewhere the spacer shows how far the tape holds the edge from where it was asked.
void TimelineScene::ResizeDecoration::updateSpacing()
{
    if (clip->timing().track == Timeline::VideoTrack)
    {
        spacingActive = latestContext.border == ClipItem::LeftBorder
                        || (latestContext.border == ClipItem::RightBorder
                            && latestContext.timing.duration < startContext.timing.duration);
        return;
    }
    // Without a tape the spacer state stays as it was.
    StickyArea* const area = synchronizer ? synchronizer->findArea(clip) : nullptr;
    if (!area)
        return;
    long long const start = latestContext.timing.timestamp;
    StickyArea::StickyPoint const point =
        area->findStickyPoint(QPointF(static_cast<qreal>(start), clip->scenePos().y()), clip);
    long long const x = static_cast<long long>(point.point.x());
    // Only when the spacer first appears is the start context prepared again, at the point where
    // the tape holds the clip, since clipContext() measures the spacer from it. If a start of 900
    // is asked and the tape answers 1000, the two differ and the spacer begins.
    if (!spacingActive && x != start)
        startContext = clip->prepareResize(startContext, latestContext.border, x);
    spacingActive = x != start;
}

void TimelineScene::ResizeDecoration::resizeStart(QGraphicsItem const* handle, long long x)
{
    // The grab offset is the distance from the pointer to the edge, so the edge does not jump to
    // the pointer on the first move. An edge at 5000 pressed at 4980 gives 20, and a move to 5480
    // asks for 5500.
    startContext = clip->currentContext();
    Timeline::ClipTiming const& timing = startContext.timing;
    if (handle == leftHandle)
    {
        startContext.border = ClipItem::LeftBorder;
        grabOffset = timing.timestamp - x;
    }
    else
    {
        startContext.border = ClipItem::RightBorder;
        grabOffset = timing.timestamp + timing.duration - x;
    }
    // From here resizeInProgress() holds, before the scene is told of the start.
    latestContext = startContext;
    clip->setData(resizingKey, true);
    if (TimelineScene* const owner = timelineScene())
        owner->onResizeStarted();
}

void TimelineScene::ResizeDecoration::resizeProcess(long long x)
{
    if (!clip || latestContext.border == ClipItem::NoBorder)
        return;
    // The order matters: updateSpacing() reads the new latest context, clipContext() needs the
    // spacer decision, and both the handles and the reported time are read from the clip after the
    // resize is applied.
    latestContext = clip->prepareResize(latestContext, latestContext.border, x + grabOffset);
    updateSpacing();
    clip->applyResize(clipContext());
    updateDecoration();
    if (TimelineScene* const owner = timelineScene())
        owner->onResizeProgress(resizeTimestamp());
}

void TimelineScene::ResizeDecoration::resizeFinish()
{
    // The clip still shows the spacer, so the real size is applied before it finishes.
    if (spacingActive)
        clip->applyResize(latestContext);
    clip->finishResize();
    // Read before the border is cleared, as edgeTime() chooses the edge by it.
    long long const time = edgeTime();
    spacingActive = false;
    // The state is cleared before the scene is told, so that enableResize() works again from
    // within onResizeFinished().
    latestContext.border = ClipItem::NoBorder;
    grabOffset = 0;
    clip->setData(resizingKey, false);
    TimelineScene* const owner = timelineScene();
    if (!aborting && owner)
        owner->onResizeFinished(time);
    updateDecoration();
}

QRectF TimelineScene::ResizeDecoration::boundingRect() const
{
    return QRectF();
}

void TimelineScene::ResizeDecoration::paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*)
{
}

bool TimelineScene::ResizeDecoration::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    // Events that reach the handles while one is being handled pass through unfiltered.
    if (inFilter || !clip)
        return false;
    ScopedFlagInvert const guard(inFilter);
    switch (event->type())
    {
    case QEvent::GraphicsSceneMousePress: {
        auto const* const press = static_cast<QGraphicsSceneMouseEvent const*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        resizeStart(watched, sceneTime(press));
        if (!resizeInProgress())
            return false;
        cursorGuard.reset();
        cursorGuard = std::make_unique<CursorGuard>(QCursor(Qt::SizeHorCursor));
        // The press is consumed: QGraphicsItem's own handler ignores a press on an item neither
        // selectable nor movable, and the handle would then lose the mouse grab that brings the
        // moves and the release.
        return true;
    }
    case QEvent::GraphicsSceneMouseMove:
        if (resizeInProgress())
            resizeProcess(sceneTime(static_cast<QGraphicsSceneMouseEvent const*>(event)));
        return false;
    case QEvent::GraphicsSceneMouseRelease:
        if (resizeInProgress())
        {
            cursorGuard.reset();
            resizeFinish();
        }
        return false;
    default:
        return false;
    }
}

// The handles live in the decoration's scene, and the decoration watches them there.
QVariant TimelineScene::ResizeDecoration::itemChange(GraphicsItemChange change, QVariant const& value)
{
    // At ItemSceneChange scene() is still the old scene, so the handles leave it here, filter
    // first. removeItem() hands them back, and the decoration goes on owning them.
    if (change == ItemSceneChange && scene())
    {
        for (QGraphicsPixmapItem* handle : {leftHandle, rightHandle})
        {
            handle->removeSceneEventFilter(this);
            scene()->removeItem(handle);
        }
    }
    else if (change == ItemSceneHasChanged && scene())
    {
        for (QGraphicsPixmapItem* handle : {leftHandle, rightHandle})
        {
            // Added before the filter is installed, because Qt requires both items to be in the
            // same scene.
            scene()->addItem(handle);
            handle->installSceneEventFilter(this);
        }
    }
    return QGraphicsItem::itemChange(change, value);
}

TimelineScene* TimelineScene::ResizeDecoration::timelineScene() const
{
    return qobject_cast<TimelineScene*>(scene());
}

long long TimelineScene::ResizeDecoration::edgeTime() const
{
    // Needs a clip. The spacer is taken off the moved edge: a clip at 1000 lasting 5000 with a
    // spacer of 800 gives 1800 for the left edge and 5200 for the right.
    ClipItem::ResizeContext const context = clip->currentContext();
    Timeline::ClipTiming const& timing = context.timing;
    if (latestContext.border == ClipItem::LeftBorder)
        return timing.timestamp + context.spacing;
    return timing.timestamp + timing.duration - context.spacing;
}
