#pragma once

#include <QGraphicsItem>

// Holds one item centred on its own origin, so that turning or scaling it acts about the held
// item's centre. Draws nothing itself.
class CenterAlignmentItem : public QGraphicsItem
{
public:
    CenterAlignmentItem(QGraphicsItem* item, QGraphicsItem* parent);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    QGraphicsItem* item_;
};
