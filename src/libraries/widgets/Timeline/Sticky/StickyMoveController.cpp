/*
 * Turns the mouse events of connected items into drags between sticky areas. The event filter
 * starts a drag once the pointer has travelled far enough, takes the moving items out of their
 * area and, on each further move of the lead item, finds the place where they would land. A
 * release inserts them at the last such place. Selected items that belong to other areas follow by
 * the same offset. The busy flag keeps starting, moving and finishing from running inside one
 * another.
 */
#include "Timeline/Sticky/StickyMoveController.h"

#include "Util/ScopedFlagInvert.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace {

// The mark that the clip resize handles put on an item (data key 1) while it is resized.
int const resizingDataKey = 1;

using Zanvel::Util::ScopedFlagInvert;

} // namespace

StickyMoveController::StickyMoveController(QObject* parent)
{
    qRegisterMetaType<QList<QGraphicsItem*>>();
    setParent(parent);
    setVisible(false);
    // The item draws nothing; it is a graphics item because scene event filters have to be one, in
    // the same scene as the items they watch.
    setFlag(QGraphicsItem::ItemHasNoContents);
}

StickyMoveController::~StickyMoveController() = default;

QRectF StickyMoveController::boundingRect() const
{
    return QRectF(0, 0, 0, 0);
}

void StickyMoveController::paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*)
{
}

void StickyMoveController::connectStickyArea(StickyArea* area)
{
    if (!areas.contains(area))
        areas.append(area);
}

void StickyMoveController::disconnectStickyArea(StickyArea* area)
{
    areas.removeAll(area);
    if (!dragInProgress())
        return;
    // Without a target area, finishDrag puts the items back at their start unless a later move
    // finds another area.
    if (target.area == area)
    {
        if (placeholder)
        {
            area->removeItem(placeholder);
            area->updateLayout(nullptr);
        }
        target = StickyPoint();
    }
    if (sourceArea == area)
    {
        sourceArea = nullptr;
        startPoints.clear();
    }
    forgetFollowedArea(area);
}

void StickyMoveController::connectItem(QGraphicsItem* item)
{
    item->installSceneEventFilter(this);
}

void StickyMoveController::disconnectItem(QGraphicsItem* item)
{
    item->removeSceneEventFilter(this);
}

bool StickyMoveController::dragInProgress() const
{
    // startDrag fills the list before it sets the lead, and finishDrag empties the list before it
    // inserts anything, so neither half-done state counts as a drag.
    return !movingItems.isEmpty() && leadItem;
}

StickyArea::StickyPoint const& StickyMoveController::targetPoint() const
{
    return target;
}

void StickyMoveController::abortDrag()
{
    if (!dragInProgress() || !scene())
        return;
    // An aborted drag still inserts its items at the current target; the flag only keeps
    // finishDrag from emitting dragFinished.
    ScopedFlagInvert const guard(aborting);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    scene()->sendEvent(leadItem, &release);
    // A lead item that is no longer connected never showed the release to the filter.
    if (dragInProgress())
        finishDrag();
}

bool StickyMoveController::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::GraphicsSceneMouseMove:
        return filterMouseMove(watched, static_cast<QGraphicsSceneMouseEvent*>(event));
    case QEvent::GraphicsSceneMousePress:
        // A press during a drag means that its release never arrived here, so the old drag is
        // ended first.
        if (dragInProgress())
            finishDrag();
        return false;
    case QEvent::GraphicsSceneMouseRelease:
        doubleClicked = false;
        if (dragInProgress())
            finishDrag();
        return false;
    case QEvent::GraphicsSceneMouseDoubleClick:
        doubleClicked = true;
        return false;
    default:
        return false;
    }
}

// True swallows the move: after a double-click, and before the pointer has passed the
// start-drag distance.
bool StickyMoveController::filterMouseMove(QGraphicsItem* item, QGraphicsSceneMouseEvent* event)
{
    if (doubleClicked)
        return true;
    if (item->data(resizingDataKey).toBool() || !(event->buttons() & Qt::LeftButton))
        return false;
    if (dragInProgress())
    {
        // Only the lead item steers the drag; moves of other items pass through untouched.
        if (item == leadItem)
            dragProcess(event->scenePos() - grabOffset);
        return false;
    }
    QPoint const travel = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    // The distance is the sum of both axes: with a limit of 10, 6 across and 4 down is still
    // swallowed, 6 and 5 starts the drag.
    if (travel.manhattanLength() <= QApplication::startDragDistance())
        return true;
    sourceArea = findArea(item);
    if (!sourceArea)
        return false;
    startDrag(item);
    // Measured from where the button went down, not from the current pointer. Pressed at x 130 on
    // an item whose left edge is at 100, the offset is 30, and a pointer at 250 searches at 220.
    if (dragInProgress())
        grabOffset = event->buttonDownScenePos(Qt::LeftButton) - item->sceneBoundingRect().topLeft();
    return false;
}

void StickyMoveController::startDrag(QGraphicsItem* item)
{
    if (busy || !sourceArea)
        return;
    ScopedFlagInvert const guard(busy);
    QList<QGraphicsItem*> const candidates = itemsToMove(item);
    for (QGraphicsItem* candidate : candidates)
    {
        if (sourceArea->contains(candidate))
            movingItems.append(candidate);
    }
    if (movingItems.isEmpty())
        return;
    // The start has to be recorded before alignItems, which may reposition the group.
    startPos = item->scenePos();
    recordStart();
    sourceArea->alignItems(item, movingItems);
    for (QGraphicsItem* candidate : candidates)
    {
        if (sourceArea->contains(candidate))
            continue;
        // A candidate that lies in no area is left out of the drag.
        if (StickyArea* const area = findArea(candidate))
        {
            followedItems[area].append(candidate);
            followedPoints.insert(candidate, area->itemPoint(candidate));
        }
    }
    if (scene())
    {
        for (QGraphicsItem* selected : scene()->selectedItems())
        {
            // Qt moves every selected movable item along with the one being dragged. Those outside
            // the drag lose the flag meanwhile and are remembered, so that finishDrag gives it
            // back to these alone.
            if (movingItems.contains(selected) || !(selected->flags() & QGraphicsItem::ItemIsMovable))
                continue;
            selected->setFlag(QGraphicsItem::ItemIsMovable, false);
            unmovableItems.insert(selected);
        }
    }
    // Read before the removal below, while the item still has a place in its area; without a
    // placeholder, a release before any further move inserts there.
    target = sourceArea->itemPoint(movingItems.first());
    for (QGraphicsItem* moving : qAsConst(movingItems))
        sourceArea->removeItem(moving);
    for (StickyArea* area : followedItems.keys())
        area->frozen = true;
    draggedItems = movingItems + followedPoints.keys();
    toggleItems(draggedItems, true);
    if (target.area && target.area->placeholderNeeded())
        placeholder = makePlaceholder(item, sourceArea, target);
    // From here on dragInProgress holds, so the layout and the signal below already see a running
    // drag.
    leadItem = item;
    sourceArea->updateLayout(nullptr);
    emit dragStarted();
}

void StickyMoveController::dragProcess(QPointF const& point)
{
    if (busy)
        return;
    ScopedFlagInvert const guard(busy);
    StickyPoint const sp = findBetterPlaceholder(point, leadItem, movingItems);
    QPointF const offset = leadItem->scenePos() - startPos;
    // Over no area that takes the items, the drag keeps the last place it had.
    if (!sp.area)
    {
        moveFollowedItems(followedItems, followedPoints, offset);
        return;
    }
    StickyArea* const old = target.area;
    placePlaceholder(sp);
    moveFollowedItems(followedItems, followedPoints, offset);
    // With a placeholder, the target is where it really stands after being placed, which may
    // differ from the point that was searched.
    target = placeholder ? sp.area->itemPoint(placeholder) : sp;
    if (sp.area != old)
        emit targetChanged();
}

void StickyMoveController::finishDrag()
{
    if (busy || !leadItem)
        return;
    ScopedFlagInvert const guard(busy);
    toggleItems(draggedItems, false);
    for (QGraphicsItem* item : qAsConst(unmovableItems))
        item->setFlag(QGraphicsItem::ItemIsMovable, true);
    // The members are copied and emptied before the insertion, so that code called from it finds
    // no drag in progress.
    QList<QGraphicsItem*> const dropped = movingItems;
    FollowedPoints const points = followedPoints;
    FollowedItems const followed = followedItems;
    movingItems.clear();
    followedPoints.clear();
    followedItems.clear();
    if (target.area)
    {
        target.area->insertItems(target, leadItem, dropped);
        target.area->updateLayout(nullptr);
    }
    else
    {
        putBackAtStart(dropped);
    }
    // The placeholder holds its place until the items are in; taking it out needs a second layout
    // to close the room it took.
    if (placeholder)
    {
        if (target.area)
        {
            target.area->removeItem(placeholder);
            target.area->updateLayout(nullptr);
        }
        deletePlaceholder();
    }
    // This comes after the layouts, since the offset depends on where the lead ended up: from 100
    // to 160, the followed items are dropped with an offset of 60. The lead is therefore cleared
    // only afterwards.
    dropFollowedItems(followed, points, leadItem->scenePos() - startPos);
    unmovableItems.clear();
    draggedItems.clear();
    startPoints.clear();
    startPositions.clear();
    sourceArea = nullptr;
    leadItem = nullptr;
    grabOffset = QPointF(0, 0);
    // Emitted once the drag's state is reset, with the copied list, as movingItems is empty by
    // now.
    if (!aborting)
        emit dragFinished(dropped);
}
