/*
 * Takes the item in as its child and shifts it back by half its size; a 40 by 20 item lands at
 * (-20, -10).
 */
#include "CenterAlignmentItem.h"

CenterAlignmentItem::CenterAlignmentItem(QGraphicsItem* item, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , item_(item)
{
    // The item must not be null; as a child it is deleted together with this one.
    item_->setParentItem(this);
    QRectF const r = item_->boundingRect();
    item_->setPos(-r.width() / 2, -r.height() / 2);
    setFlag(ItemHasNoContents);
}

QRectF CenterAlignmentItem::boundingRect() const
{
    QRectF const r = item_->boundingRect();
    return QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height());
}

void CenterAlignmentItem::paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*)
{
}
