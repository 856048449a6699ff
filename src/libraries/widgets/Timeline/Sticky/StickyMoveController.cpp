#include "Timeline/Sticky/StickyMoveController.h"

#include "Util/ScopedFlagInvert.h"

#include <QApplication>
#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <iterator>

namespace {

// How far a dragged item is raised and faded.
qreal const draggedZShift = 50;
qreal const draggedOpacityShift = 0.5;

// The mark that the clip resize handles put on an item (data key 1) while it is resized.
int const resizingDataKey = 1;

using Zanvel::Util::ScopedFlagInvert;

} // namespace

StickyMoveController::StickyMoveController(QObject* parent)
{
    qRegisterMetaType<QList<QGraphicsItem*>>();
    setParent(parent);
    setVisible(false);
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
    ScopedFlagInvert const guard(aborting);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    scene()->sendEvent(leadItem, &release);
    // A lead item that is no longer connected never showed the release to the filter.
    if (dragInProgress())
        finishDrag();
}

QGraphicsItem* StickyMoveController::createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const& items) const
{
    qreal width = -1;
    qreal height = -1;
    for (QGraphicsItem* item : items)
    {
        QRectF const bounds = item->boundingRect();
        width += bounds.width();
        height = std::max(height, bounds.height());
    }
    auto* const rectangle = new QGraphicsRectItem(0, 0, width, height, parent);
    rectangle->setBrush(QBrush(Qt::black, Qt::BDiagPattern));
    return rectangle;
}

QList<QGraphicsItem*> StickyMoveController::itemsToMove(QGraphicsItem* item) const
{
    if (!scene())
        return {item};
    QList<QGraphicsItem*> items = scene()->selectedItems();
    if (!items.contains(item))
        items.append(item);
    return items;
}

bool StickyMoveController::pointCompare(QPointF const& target, QPointF const& a, QPointF const& b) const
{
    QPointF const da = a - target;
    QPointF const db = b - target;
    return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
}

QPointF StickyMoveController::searchPointCorrection(StickyArea*, QPointF const& point) const
{
    return point;
}

void StickyMoveController::toggleItems(QList<QGraphicsItem*> const& items, bool dragged)
{
    qreal const sign = dragged ? 1 : -1;
    for (QGraphicsItem* item : items)
    {
        item->setZValue(item->zValue() + sign * draggedZShift);
        item->setOpacity(item->opacity() - sign * draggedOpacityShift);
    }
}

int StickyMoveController::placeholderZValue(StickyPoint const& point) const
{
    if (!point.area)
        return 1;
    return static_cast<int>(std::distance(point.area->begin(), point.area->end())) + 1;
}

bool StickyMoveController::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::GraphicsSceneMouseMove:
        return filterMouseMove(watched, static_cast<QGraphicsSceneMouseEvent*>(event));
    case QEvent::GraphicsSceneMousePress:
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
        if (item == leadItem)
            dragProcess(event->scenePos() - grabOffset);
        return false;
    }
    QPoint const travel = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    if (travel.manhattanLength() <= QApplication::startDragDistance())
        return true;
    sourceArea = findArea(item);
    if (!sourceArea)
        return false;
    startDrag(item);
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
    startPos = item->scenePos();
    recordStart();
    sourceArea->alignItems(item, movingItems);
    for (QGraphicsItem* candidate : candidates)
    {
        if (sourceArea->contains(candidate))
            continue;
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
            if (movingItems.contains(selected) || !(selected->flags() & QGraphicsItem::ItemIsMovable))
                continue;
            selected->setFlag(QGraphicsItem::ItemIsMovable, false);
            unmovableItems.insert(selected);
        }
    }
    target = sourceArea->itemPoint(movingItems.first());
    for (QGraphicsItem* moving : qAsConst(movingItems))
        sourceArea->removeItem(moving);
    for (StickyArea* area : followedItems.keys())
        area->frozen = true;
    draggedItems = movingItems + followedPoints.keys();
    toggleItems(draggedItems, true);
    if (target.area && target.area->placeholderNeeded())
        placeholder = makePlaceholder(item, sourceArea, target);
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
    target = placeholder ? sp.area->itemPoint(placeholder) : sp;
    if (sp.area != old)
        emit targetChanged();
}

// Creates, moves or removes the placeholder for the new drop point and lays out the areas it
// left and entered.
void StickyMoveController::placePlaceholder(StickyPoint const& sp)
{
    StickyArea* const old = target.area;
    QList<StickyArea*> changed;
    if (!placeholder)
    {
        if (sp.area->placeholderNeeded())
        {
            placeholder = makePlaceholder(leadItem, sp.area, sp);
            changed.append(sp.area);
        }
    }
    else if (!sp.area->placeholderNeeded())
    {
        if (old)
        {
            old->removeItem(placeholder);
            changed.append(old);
        }
        deletePlaceholder();
    }
    else
    {
        placeholder->setZValue(placeholderZValue(sp));
        if (sp.area == old)
        {
            old->moveItem(sp, placeholder);
            changed.append(old);
        }
        else
        {
            if (old)
                old->removeItem(placeholder);
            sp.area->insertItem(sp, placeholder, true);
            changed.append(sp.area);
            if (old)
                changed.append(old);
        }
    }
    for (StickyArea* area : qAsConst(changed))
        area->updateLayout(nullptr);
}

void StickyMoveController::finishDrag()
{
    if (busy || !leadItem)
        return;
    ScopedFlagInvert const guard(busy);
    toggleItems(draggedItems, false);
    for (QGraphicsItem* item : qAsConst(unmovableItems))
        item->setFlag(QGraphicsItem::ItemIsMovable, true);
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
    if (placeholder)
    {
        if (target.area)
        {
            target.area->removeItem(placeholder);
            target.area->updateLayout(nullptr);
        }
        deletePlaceholder();
    }
    dropFollowedItems(followed, points, leadItem->scenePos() - startPos);
    unmovableItems.clear();
    draggedItems.clear();
    startPoints.clear();
    startPositions.clear();
    sourceArea = nullptr;
    leadItem = nullptr;
    grabOffset = QPointF(0, 0);
    if (!aborting)
        emit dragFinished(dropped);
}

StickyArea* StickyMoveController::findArea(QGraphicsItem const* item) const
{
    for (StickyArea* area : areas)
    {
        if (area->contains(item))
            return area;
    }
    return nullptr;
}

QRectF StickyMoveController::itemsRect(QList<QGraphicsItem*> const& items)
{
    QRectF united;
    for (QGraphicsItem* item : items)
        united |= item->sceneBoundingRect();
    return united;
}

StickyArea::StickyPoint StickyMoveController::findBetterPlaceholder(QPointF const& point, QGraphicsItem* lead,
                                                                    QList<QGraphicsItem*> const& items) const
{
    if (StickyArea* const current = target.area)
    {
        if (current->isMovingHolded(itemsRect(movingItems)))
            return current->findStickyPoint(searchPointCorrection(current, point), lead, items);
    }
    StickyPoint best;
    for (StickyArea* area : areas)
    {
        if (!area->isAcceptable(movingItems))
            continue;
        StickyPoint const candidate = area->findStickyPoint(searchPointCorrection(area, point), lead, items);
        if (!best.area || pointCompare(point, candidate.point, best.point))
            best = candidate;
    }
    return best;
}

void StickyMoveController::moveFollowedItems(FollowedItems const& followed, FollowedPoints const& points,
                                             QPointF const& offset)
{
    QPointF const shift(offset.x(), 0);
    for (auto entry = followed.cbegin(); entry != followed.cend(); ++entry)
    {
        QList<QGraphicsItem*> const& items = entry.value();
        if (items.isEmpty())
            continue;
        for (QGraphicsItem* item : items)
            item->setPos(points.value(item).point + shift);
        StickyArea* const area = entry.key();
        QGraphicsItem* const first = items.first();
        area->moveItems(area->findStickyPoint(points.value(first).point + shift, first, items), first, items);
        area->updateLayout(nullptr);
    }
}

void StickyMoveController::dropFollowedItems(FollowedItems const& followed, FollowedPoints const& points,
                                             QPointF const& offset)
{
    for (StickyArea* area : followed.keys())
        area->frozen = false;
    moveFollowedItems(followed, points, offset);
}

void StickyMoveController::recordStart()
{
    for (QGraphicsItem* item : qAsConst(movingItems))
    {
        startPoints.insert(item, sourceArea->itemPoint(item));
        startPositions.insert(item, item->pos());
    }
}

// A new placeholder beside the grabbed item, in its scene and inserted into the area at the point.
QGraphicsItem* StickyMoveController::makePlaceholder(QGraphicsItem* grabbed, StickyArea* area, StickyPoint const& point)
{
    QGraphicsItem* const made = createPlaceholder(grabbed->parentItem(), movingItems);
    if (!made)
        return nullptr;
    QGraphicsScene* const itemScene = grabbed->scene();
    if (itemScene && made->scene() != itemScene)
        itemScene->addItem(made);
    area->insertItem(point, made, true);
    return made;
}

void StickyMoveController::deletePlaceholder()
{
    if (QGraphicsScene* const itemScene = placeholder->scene())
        itemScene->removeItem(placeholder);
    delete placeholder;
    placeholder = nullptr;
}

// The items return to the places they had in the source area, in the order of those places,
// so that each index is valid when its item goes back.
void StickyMoveController::putBackAtStart(QList<QGraphicsItem*> const& items)
{
    for (QGraphicsItem* item : items)
        item->setPos(startPositions.value(item, item->pos()));
    if (!sourceArea)
        return;
    QList<QGraphicsItem*> ordered = items;
    std::sort(ordered.begin(), ordered.end(), [this](QGraphicsItem* a, QGraphicsItem* b) {
        return startPoints.value(a).index < startPoints.value(b).index;
    });
    for (QGraphicsItem* item : qAsConst(ordered))
        sourceArea->insertItem(startPoints.value(item), item, false);
    sourceArea->updateLayout(nullptr);
}

void StickyMoveController::forgetFollowedArea(StickyArea* area)
{
    auto const entry = followedItems.find(area);
    if (entry == followedItems.end())
        return;
    for (QGraphicsItem* item : qAsConst(entry.value()))
        followedPoints.remove(item);
    area->frozen = false;
    followedItems.erase(entry);
}
