/*
 * Paints a transition as a child of its clip item and reports double clicks on it to the scene.
 * The clip item supplies the area through setRect, and painting converts that area to pixels
 * before drawing the halves, frame and icon. Qt's hover and selection states pick the colours, so
 * the item keeps no such state itself.
 */
#include "Timeline/TransitionItem.h"

#include "Timeline/ClipItem.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

TimelineScene::TransitionItem::TransitionItem(QPixmap const& icon, ClipItem* owner)
    : QGraphicsItem(owner)
    , pixmap(icon)
    , clipItem(owner)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
}

void TimelineScene::TransitionItem::setRect(QRectF const& area)
{
    // An unchanged area causes no repaint. For a new one, the scene must be told before rect is
    // overwritten.
    if (area == rect)
        return;
    prepareGeometryChange();
    rect = area;
}

TimelineScene::ClipItem* TimelineScene::TransitionItem::ownerItem() const
{
    return clipItem;
}

QRectF TimelineScene::TransitionItem::boundingRect() const
{
    return rect;
}

// Two halves in the two transition colours, swapped under the mouse, a dotted frame and the
// icon in the middle.
void TimelineScene::TransitionItem::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    if (!style)
        return;
    // The calls below change the painter's state, so restore must be reached on each path from
    // here on.
    painter->save();
    TimelineItemGeometry::paintInPixels(painter, this);
    QRectF const area = TimelineItemGeometry::pixelRect(this, rect);
    bool const hovered = option->state & QStyle::State_MouseOver;
    QColor const left = style->leftSideTransitionAreaColor();
    QColor const right = style->rightSideTransitionAreaColor();
    // The first colour covers the whole area and the second is laid over the right half, so a
    // middle at a fraction of a pixel, such as 15.5 of 31, leaves no gap.
    painter->fillRect(area, hovered ? right : left);
    qreal const half = area.width() / 2;
    painter->fillRect(QRectF(area.x() + half, area.y(), area.width() - half, area.height()), hovered ? left : right);
    bool const selected = option->state & QStyle::State_Selected;
    painter->setPen(QPen(selected ? style->clipBorderColor() : style->transitionRectStrokeColor(), 1.0, Qt::DotLine,
                         Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area);
    // A narrow area crops the icon equally on both sides instead of shrinking it: an icon 32 wide
    // in an area 20.7 wide shows 20 columns, starting at column 6.
    int const iconWidth = std::min(static_cast<int>(area.width()), pixmap.width());
    if (iconWidth >= 0 && !pixmap.isNull())
    {
        QRectF const icon(area.center().x() - iconWidth / 2.0, area.center().y() - pixmap.height() / 2.0, iconWidth,
                          pixmap.height());
        painter->drawPixmap(icon, pixmap, QRectF((pixmap.width() - iconWidth) / 2.0, 0, iconWidth, pixmap.height()));
    }
    painter->restore();
}

void TimelineScene::TransitionItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (auto* const timeline = qobject_cast<TimelineScene*>(scene()))
        timeline->requestShowTransitionInspector(clipItem->clip);
    // Qt's default handles a double click as a press, so the transition can also be selected by
    // it.
    QGraphicsItem::mouseDoubleClickEvent(event);
}
