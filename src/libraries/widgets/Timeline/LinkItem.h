#pragma once

#include "Timeline/TimelineScene.h"

#include <QColor>
#include <QGraphicsItem>

// The mark that joins a linked clip to its master: a two-pixel bar at the linked clip's left
// edge across the gap between the two clips, in the colour of the linked clip's track.
class TimelineScene::LinkItem
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::LinkItem>
{
public:
    explicit LinkItem(QGraphicsItem* slave);

    // Runs the bar between the master and the slave where they face each other.
    void updateLink(QGraphicsItem* master);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    QColor color;
    QPointF top;
    QPointF bottom;
    QGraphicsItem* slave;
};
