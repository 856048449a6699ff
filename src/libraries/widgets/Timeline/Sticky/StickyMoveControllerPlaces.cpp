/*
 * Turns a pointer position into a drop point and keeps the contents of the areas in step with it.
 * findBetterPlaceholder chooses the point by way of the overridable correction and distance
 * functions, and placePlaceholder then carries the placeholder from the area in target to the new
 * one. Followed items are placed afresh from their recorded start points at each move. recordStart
 * has to run while the moving items still stand in the source area, because putBackAtStart
 * rebuilds their places from what it noted.
 */
#include "Timeline/Sticky/StickyMoveController.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <algorithm>
#include <iterator>

// Where dragged items land and what stands there meanwhile: the placeholder, the followed items
// and the overridable choices of the drag.

namespace {

// How far a dragged item is raised and faded.
qreal const draggedZShift = 50;
qreal const draggedOpacityShift = 0.5;

} // namespace

QGraphicsItem* StickyMoveController::createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const& items) const
{
    // The sum starts at -1, so items 40 and 60 wide give a rectangle 99 wide; its default outline
    // pen, one unit thick, brings the bounding rectangle back to 100.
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
    // Squared lengths order the same way as distances and need no root: offsets (3, 4) and (6, 0)
    // compare as 25 < 36.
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
        // Both shifts are relative, so each call with true needs exactly one with false: an item
        // at z 2 and opacity 1 goes to 52 and 0.5, then back.
        item->setZValue(item->zValue() + sign * draggedZShift);
        item->setOpacity(item->opacity() - sign * draggedOpacityShift);
    }
}

int StickyMoveController::placeholderZValue(StickyPoint const& point) const
{
    if (!point.area)
        return 1;
    // One above the number of elements in the area: three give 4. A placeholder already standing
    // there is counted too.
    return static_cast<int>(std::distance(point.area->begin(), point.area->end())) + 1;
}

// Creates, moves or removes the placeholder for the new drop point and lays out the areas it
// left and entered.
void StickyMoveController::placePlaceholder(StickyPoint const& sp)
{
    // On entry target must still hold the previous drop point; it is only read here. The new point
    // must have an area, which is used unchecked.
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
            // The area has to let go of the placeholder before it is deleted, or it would keep a
            // dangling pointer.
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
    // Layout waits until the placeholder has left one area and entered the other, so neither is
    // arranged around a half-finished move.
    for (StickyArea* area : qAsConst(changed))
        area->updateLayout(nullptr);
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
    // Uniting with a null rectangle yields the other one, so the start value adds nothing; an
    // empty list gives a null rectangle.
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
        // While the current area holds on to the moving items it keeps the drop point, even if
        // another area offers a nearer one.
        if (current->isMovingHolded(itemsRect(movingItems)))
            return current->findStickyPoint(searchPointCorrection(current, point), lead, items);
    }
    StickyPoint best;
    for (StickyArea* area : areas)
    {
        if (!area->isAcceptable(movingItems))
            continue;
        StickyPoint const candidate = area->findStickyPoint(searchPointCorrection(area, point), lead, items);
        // The first candidate is taken as it comes. After that only a strictly nearer one wins, so
        // at equal distance the area connected earlier stays.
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
        // The shift is added to the start point, not to the current position: from x 100, offsets
        // of 10 and then 25 give 110 and then 125, not 135.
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
    // A frozen StickyMultiLine only marks its levels stale when items are placed, so the flag is
    // cleared before the final move.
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
    // A child of an item in the scene is in that scene already; this serves a placeholder created
    // without a parent.
    if (itemScene && made->scene() != itemScene)
        itemScene->addItem(made);
    area->insertItem(point, made, true);
    return made;
}

void StickyMoveController::deletePlaceholder()
{
    // Leaves the area's own list alone, so the placeholder must have been removed from its area
    // first. Resetting the pointer lets placePlaceholder create a new one later.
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
    // If places 1 and 4 of five were vacated, three items remain and index 4 lies past the end
    // until the item of place 1 is back.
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
    // The start points go first, as the list naming their items disappears with the entry.
    for (QGraphicsItem* item : qAsConst(entry.value()))
        followedPoints.remove(item);
    area->frozen = false;
    followedItems.erase(entry);
}
