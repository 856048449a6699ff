#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsItem>

// Where dragged clips will land: a dashed outline of the room they take.
class TimelineScene::PlaceholderItem
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::PlaceholderItem>
{
public:
    PlaceholderItem(QRectF const& area, QGraphicsItem* parent);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    QRectF rect;
};
