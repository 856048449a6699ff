/*
 * Walks menus depth first and offers the controls it meets to the registered handlers. A menu is
 * offered before its entries are read, so a handler can refill it and the new entries are parsed
 * too. Registering a handler later does not go back over controls already parsed.
 */
#include "Zanvel/App/ActionParser.h"

#include "Zanvel/App/AbstractActionHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Zanvel {
namespace App {

ActionParser::ActionParser(QObject* parent)
    : QObject(parent)
{
}

void ActionParser::update()
{
    for (AbstractActionHandler* handler : qAsConst(m_handlers))
        handler->update();
}

void ActionParser::registerHandler(AbstractActionHandler* handler)
{
    handler->setParent(this);
    m_handlers.append(handler);
}

void ActionParser::parseMenuBar(QMenuBar* menuBar)
{
    offer(menuBar);
    for (QAction* action : menuBar->actions())
    {
        if (QMenu* const menu = action->menu())
            parseMenu(menu);
    }
}

void ActionParser::parseMenu(QMenu* menu)
{
    offer(menu);
    for (QAction* action : menu->actions())
    {
        // An action that opens a submenu is not offered as an action; the submenu is offered
        // instead.
        if (QMenu* const submenu = action->menu())
            parseMenu(submenu);
        else
            parseAction(action);
    }
}

void ActionParser::parseAction(QAction* action)
{
    offer(action);
}

void ActionParser::parseActions(QList<QAction*> const& actions)
{
    for (QAction* action : actions)
        parseAction(action);
}

void ActionParser::parseButton(QAbstractButton* button)
{
    offer(button);
}

void ActionParser::offer(QObject* object)
{
    for (AbstractActionHandler* handler : qAsConst(m_handlers))
    {
        // Asked just before each handler runs, so hotkeyTag set by PlatformActionHandler reaches a
        // HotkeyActionHandler registered after it.
        if (handler->Carries(object))
            handler->handle(object);
    }
}

} // namespace App
} // namespace Zanvel
