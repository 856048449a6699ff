/*
 * Works out the gap between two clips in scene coordinates and paints a bar across it. updateLink
 * stores the two ends and moves the item to the upper one; boundingRect and paint then derive the
 * bar from them and the view's style.
 */
#include "Timeline/LinkItem.h"

#include "Timeline/ClipItem.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QPainter>

#include <cmath>

TimelineScene::LinkItem::LinkItem(QGraphicsItem* linked)
    : slave(linked)
{
    setFlag(ItemIgnoresTransformations);
    setZValue(-5);
}

void TimelineScene::LinkItem::updateLink(QGraphicsItem* master)
{
    QRectF const s = slave->sceneBoundingRect();
    QRectF const m = master->sceneBoundingRect();
    // The master's edge nearer to the slave's top is taken. With the master at 0 to 40 and the
    // slave at 60 to 90, the distances are 60 and 20, so the bar runs from 40 to 60. A slave above
    // its master gets its bottom joined to the master's top.
    bool const nearTop = std::abs(s.top() - m.top()) < std::abs(s.top() - m.bottom());
    QPointF const from(s.left(), nearTop ? m.top() : m.bottom());
    QPointF const to(s.left(), nearTop ? s.bottom() : s.top());
    QPointF const upper = from.y() <= to.y() ? from : to;
    QPointF const lower = from.y() <= to.y() ? to : from;
    // A link that stays as it is costs the scene's index nothing.
    if (upper == top && lower == bottom && pos() == top)
        return;
    prepareGeometryChange();
    top = upper;
    bottom = lower;
    setPos(top);
}

// Pixels: the item ignores the zoom, and scene y is pixels anyway.
QRectF TimelineScene::LinkItem::boundingRect() const
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    int const horizontal = style ? style->paintedRectHorIndent() : 0;
    int const vertical = style ? style->paintedRectVertIndent() : 0;
    // The bar reaches past both ends by the vertical indent: a gap of 20 with an indent of 2 gives
    // 24 pixels from -2.
    return QRectF(horizontal + 1, -vertical, 2, 2 * vertical + (bottom.y() - top.y()));
}

void TimelineScene::LinkItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    if (!style)
        return;
    if (auto const* const item = dynamic_cast<ClipItem const*>(slave))
    {
        int const track = item->timing().track;
        if (track == Timeline::OverlayTrack || track == Timeline::VideoSoundTrack)
            color = style->nativeLinkColor();
        else if (track == Timeline::TitleTrack)
            color = style->titleLinkColor();
        else
            color = style->audioLinkColor();
    }
    painter->fillRect(boundingRect(), color);
}
