/*
 * Supplies what a sticky drag asks of its subclass: the placeholder's shape and look, its depth,
 * and the stacking of the dragged items.
 */
#include "SlideMoveController.h"

#include "SlideCollectionStyle.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>

SlideMoveController::SlideMoveController(SlideCollectionStyle const* style, QObject* parent)
    : StickyMoveController(parent)
    , style(style)
{
}

QGraphicsItem* SlideMoveController::createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const& items) const
{
    // United from the origin, the cell is as wide as the widest item and as high as the highest,
    // wherever the items stand.
    QRectF cell;
    for (QGraphicsItem const* item : items)
        cell |= QRectF(QPointF(0, 0), item->boundingRect().size());
    auto* const placeholder = new QGraphicsRectItem(cell, parent);
    placeholder->setBrush(QBrush(style->placeholderColor(), Qt::SolidPattern));
    placeholder->setPen(Qt::NoPen);
    return placeholder;
}

void SlideMoveController::toggleItems(QList<QGraphicsItem*> const& items, bool raise)
{
    int const direction = raise ? 1 : -1;
    // Three items get 53, 52 and 51; lowering takes these off again if the list and its order are
    // the same.
    int step = items.size() + 50;
    for (QGraphicsItem* item : items)
        item->setZValue(item->zValue() + direction * step--);
}

int SlideMoveController::placeholderZValue(StickyPoint const&) const
{
    return 0;
}
