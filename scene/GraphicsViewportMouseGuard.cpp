/*
 * Watches for left presses and releases, answers them by grabbing and releasing the mouse, and
 * leaves other buttons alone.
 */
#include "GraphicsViewportMouseGuard.h"

#include <QMouseEvent>
#include <QWidget>

GraphicsViewportMouseGuard::GraphicsViewportMouseGuard(QObject* parent)
    : QObject(parent)
{
}

bool GraphicsViewportMouseGuard::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* const widget = qobject_cast<QWidget*>(watched);
    bool const press = event->type() == QEvent::MouseButtonPress;
    bool const release = event->type() == QEvent::MouseButtonRelease;
    if (widget && (press || release) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (press)
            widget->grabMouse();
        else
            widget->releaseMouse();
    }
    // The base class returns false, so the viewport still gets the event.
    return QObject::eventFilter(watched, event);
}
