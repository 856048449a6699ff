/*
 * Forwards controls to the action parser of the running application object. The parser is looked
 * up on each call and not kept here, so a call made while there is none has no effect and is not
 * repeated later.
 */
#include "ActionParse.h"

#include "Application.h"

#include "Zanvel/App/ActionParser.h"

#include <QCoreApplication>

namespace Action {

namespace {

Zanvel::App::ActionParser* parser()
{
    // The cast gives null when there is no application object or it is of another class;
    // actionParser() is null too until initActions() has run.
    auto const* const application = qobject_cast<Application const*>(QCoreApplication::instance());
    return application ? application->actionParser() : nullptr;
}

} // namespace

void parse(QMenuBar* menuBar)
{
    if (Zanvel::App::ActionParser* const actions = parser())
        actions->parseMenuBar(menuBar);
}

void parse(QMenu* menu)
{
    if (Zanvel::App::ActionParser* const actions = parser())
        actions->parseMenu(menu);
}

void parse(QAction* action)
{
    if (Zanvel::App::ActionParser* const actions = parser())
        actions->parseAction(action);
}

void parse(QList<QAction*> const& list)
{
    if (Zanvel::App::ActionParser* const actions = parser())
        actions->parseActions(list);
}

void parse(QAbstractButton* button)
{
    if (Zanvel::App::ActionParser* const actions = parser())
        actions->parseButton(button);
}

void parse(QList<QAbstractButton*> const& buttons)
{
    for (QAbstractButton* button : buttons)
        parse(button);
}

void update()
{
    if (Zanvel::App::ActionParser* const actions = parser())
        actions->update();
}

} // namespace Action
