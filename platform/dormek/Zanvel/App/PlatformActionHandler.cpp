#include "Zanvel/App/PlatformActionHandler.h"

#include <QAction>
#include <QMenu>

namespace Zanvel {
namespace App {

namespace {

QLatin1String const otherPlatform("mac");

// The shown actions that answer the key of a hidden twin, by object name, and the hotkey name
// they take when the form gives them none.
struct StandIn
{
    char const* objectName;
    char const* hotkey;
};

StandIn const standIns[] = {
    {"actionExit", "quit"},
};

bool belongsElsewhere(QObject const* object)
{
    return object->property(PlatformActionHandler::platformTag).toString() == otherPlatform;
}

void hideWithEntries(QMenu* menu)
{
    menu->menuAction()->setVisible(false);
    for (QAction* action : menu->actions())
    {
        if (QMenu* const submenu = action->menu())
            hideWithEntries(submenu);
        else
            action->setVisible(false);
    }
}

} // namespace

PlatformActionHandler::PlatformActionHandler(QObject* parent)
    : AbstractActionHandler(parent)
{
    AddTag(QString::fromLatin1(platformTag));
    AddTag(QString::fromLatin1(macSpecificTag));
}

void PlatformActionHandler::handleMenu(QMenu* menu)
{
    if (belongsElsewhere(menu))
        hideWithEntries(menu);
}

void PlatformActionHandler::handleAction(QAction* action)
{
    if (belongsElsewhere(action) || !action->property(macSpecificTag).toString().isEmpty())
    {
        action->setVisible(false);
        return;
    }
    for (StandIn const& standIn : standIns)
    {
        if (action->objectName() == QLatin1String(standIn.objectName) && !action->property("hotkeyTag").isValid())
            action->setProperty("hotkeyTag", QString::fromLatin1(standIn.hotkey));
    }
}

} // namespace App
} // namespace Zanvel
