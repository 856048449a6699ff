#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsItem>

// The two-line delimiter along a tape's edge: a border line and under it the delimiter line.
class TimelineScene::TapeIndicator
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::TapeIndicator>
{
public:
    explicit TapeIndicator(QGraphicsItem* parent = nullptr);

    void setLine(QPointF const& start, QPointF const& end);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    QPointF from;
    QPointF to;
};
