#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsObject>

// The play head: a one-pixel vertical bar at its time that never catches the mouse.
class TimelineScene::MarkerItem
    : public QGraphicsObject
    , public TimelineScene::BaseItem<TimelineScene::MarkerItem>
{
    Q_OBJECT

public:
    MarkerItem();

    void setTime(long long milliseconds);
    // Changes of less than half a pixel are ignored.
    void setHeight(double value);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    qreal height = 1000.0;
};
