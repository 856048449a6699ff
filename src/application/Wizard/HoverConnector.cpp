/*
 * Filters the events of the registered widgets and passes mouse enter and leave changes on to the
 * rest of the group.
 */
#include "HoverConnector.h"

#include <QCoreApplication>
#include <QWidget>

HoverConnector::HoverConnector(QObject* parent)
    : QObject(parent)
{
}

void HoverConnector::registerWidget(QWidget* widget)
{
    states.insert(widget, QEvent::None);
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

bool HoverConnector::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type const type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::HoverEnter && type != QEvent::HoverLeave)
        return QObject::eventFilter(watched, event);
    for (auto entry = states.begin(); entry != states.end(); ++entry)
    {
        if (entry.key() == watched)
        {
            entry.value() = type;
            continue;
        }
        if (entry.value() == type)
            continue;
        // The state is stored before sending, because sendEvent() runs this filter again for the
        // receiver; an entry that already has the type is skipped, which ends the forwarding.
        entry.value() = type;
        QCoreApplication::sendEvent(entry.key(), event);
    }
    return false;
}
