#include "Device/FullScreenExitFilter.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QWidget>

namespace Device {

FullScreenExitFilter::FullScreenExitFilter(QObject* toggleExecutor, QObject* parent)
    : QObject(parent)
    , executor(toggleExecutor)
{
}

bool FullScreenExitFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* const widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    if (event->type() == QEvent::Close)
    {
        // The toggle takes the picture back and removes the widget.
        event->ignore();
        requestToggle();
        return true;
    }
    if (event->type() == QEvent::WindowStateChange)
    {
        auto const* const change = static_cast<QWindowStateChangeEvent const*>(event);
        if ((change->oldState() & Qt::WindowFullScreen) != 0 && !widget->isFullScreen())
            requestToggle();
    }
    return false;
}

// Queued: the toggle deletes the widget whose event is being filtered.
void FullScreenExitFilter::requestToggle()
{
    if (alreadyDone || executor.isNull())
        return;
    alreadyDone = true;
    QMetaObject::invokeMethod(executor.data(), "toggleFullScreen", Qt::QueuedConnection);
}

} // namespace Device
