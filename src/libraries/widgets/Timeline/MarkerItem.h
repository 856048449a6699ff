#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsObject>

// The play head: a one-pixel vertical bar at its time that never catches the mouse. It stands
// in the middle of the view pixel its time falls in, and moves only when the time enters
// another pixel: a play head that moves less than a pixel repaints nothing.
class TimelineScene::MarkerItem
    : public QGraphicsObject
    , public TimelineScene::BaseItem<TimelineScene::MarkerItem>
{
    Q_OBJECT

public:
    MarkerItem();

    void setTime(long long milliseconds);
    long long time() const { return shownTime; }
    // Places the bar again for the view's zoom.
    void fitToView();
    // Changes of less than half a pixel are ignored.
    void setHeight(double value);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    qreal height = 1000.0;
    long long shownTime = 0;
};
