#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsItem>
#include <QPixmap>

// The transition at the end of a video clip, drawn over the part where the next clip begins;
// it can be selected on its own, and a double click asks for the transition's properties.
class TimelineScene::TransitionItem
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::TransitionItem>
{
public:
    // A child of the clip item that owns the transition.
    TransitionItem(QPixmap const& icon, ClipItem* clipItem);

    // Item units of the clip item.
    void setRect(QRectF const& area);
    ClipItem* ownerItem() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPixmap pixmap;
    QRectF rect;
    ClipItem* clipItem;
};
