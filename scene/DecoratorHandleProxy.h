#pragma once

#include <QGraphicsProxyWidget>

// A decorator handle made of a widget: it shows the widget but lets presses through to the
// decorator beneath, which tests the handle's shape itself.
class DecoratorHandleProxy : public QGraphicsProxyWidget
{
public:
    DecoratorHandleProxy(QWidget* widget, QGraphicsItem* parent);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
};
