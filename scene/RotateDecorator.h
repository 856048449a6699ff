#pragma once

#include "AbstractDecorator.h"

// Turns its child about the centre of the child's rectangle by a handle above the top edge.
class RotateDecorator : public AbstractDecorator
{
    Q_OBJECT

public:
    RotateDecorator(QGraphicsObject* child, QGraphicsItem* parent);

    // Deletes the current handle and takes `item`; the caller makes it a child item of the decorator.
    void setRotateHandleItem(QGraphicsItem* item);
    QGraphicsItem* rotateHandleItem() const { return handle_; }
    void updateTransformCenter();

    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;
    // A slot of the base class; not declared as one again, so the meta-object adds no second entry.
    void updateDecoration() override;

signals:
    void itemRotated();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPointF childCentre() const;

    QGraphicsItem* handle_ = nullptr;
    bool rotating_ = false;
    bool rotated_ = false;
};
