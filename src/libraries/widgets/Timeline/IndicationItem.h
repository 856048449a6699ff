#pragma once

#include "Timeline/ClipItem.h"

#include <QGraphicsItem>
#include <QPixmap>

#include <limits>

// A small picture on a clip (its speed, its stabilization) that keeps its pixel size at every
// zoom and is cut at the right to the width the clip leaves it.
class TimelineScene::ClipItem::IndicationItem : public QGraphicsItem
{
public:
    explicit IndicationItem(QGraphicsItem* parent);

    void setPixmap(QPixmap const& picture);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    // Pixels of the picture shown at most.
    int maxWidth = std::numeric_limits<int>::max();

private:
    QPixmap pixmap;
};
