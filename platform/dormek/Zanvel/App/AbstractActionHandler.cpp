/*
 * Sorts a control by its Qt class into one of four virtual operations, which do nothing here, so a
 * handler overrides just the kinds it serves. handle() does not look at tags; ActionParser asks
 * Carries() before it calls handle().
 */
#include "Zanvel/App/AbstractActionHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Zanvel {
namespace App {

AbstractActionHandler::AbstractActionHandler(QObject* parent)
    : QObject(parent)
{
}

void AbstractActionHandler::handle(QObject* object)
{
    if (auto* const menuBar = qobject_cast<QMenuBar*>(object))
        handleMenuBar(menuBar);
    else if (auto* const menu = qobject_cast<QMenu*>(object))
        handleMenu(menu);
    else if (auto* const action = qobject_cast<QAction*>(object))
        handleAction(action);
    else if (auto* const button = qobject_cast<QAbstractButton*>(object))
        handleButton(button);
}

void AbstractActionHandler::update()
{
}

void AbstractActionHandler::handleMenuBar(QMenuBar*)
{
}

void AbstractActionHandler::handleMenu(QMenu*)
{
}

void AbstractActionHandler::handleAction(QAction*)
{
}

void AbstractActionHandler::handleButton(QAbstractButton*)
{
}

bool AbstractActionHandler::Carries(QObject const* object) const
{
    for (QString const& tag : Tags())
    {
        // A property set to an empty string is still valid and counts as carried; handlers that
        // need a value test for it themselves.
        if (object->property(tag.toLatin1().constData()).isValid())
            return true;
    }
    return false;
}

} // namespace App
} // namespace Zanvel
