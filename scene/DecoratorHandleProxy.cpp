/*
 * Embeds the widget when there is one and declines mouse presses.
 */
#include "DecoratorHandleProxy.h"

#include <QGraphicsSceneMouseEvent>

#include <glog/logging.h>

DecoratorHandleProxy::DecoratorHandleProxy(QWidget* widget, QGraphicsItem* parent)
    : QGraphicsProxyWidget(parent)
{
    if (widget)
        setWidget(widget);
}

void DecoratorHandleProxy::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    VLOG(1) << "RotateHandleItem::mousePressEvent";
    // An ignored press is offered to the items beneath; leaving out the base class call keeps it
    // from the widget.
    event->ignore();
}
