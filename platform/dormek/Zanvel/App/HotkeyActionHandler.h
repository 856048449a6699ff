#pragma once

#include "Zanvel/App/AbstractActionHandler.h"
#include "Zanvel/App/HotkeyHandler.h"

#include <QAction>

namespace Zanvel {
namespace App {

// Gives the actions that carry "hotkeyTag" the key sequences of that name, from the default
// table of the application's common commands (open, save, the clipboard, undo, quit, help,
// zoom and the like) and whatever the program adds to it.
class HotkeyActionHandler
    : public AbstractActionHandler
    , public HotkeyHandler<QAction>
{
    Q_OBJECT

public:
    explicit HotkeyActionHandler(QObject* parent = nullptr);

    static Hotkeys defaultHotkeys();

    void handleAction(QAction* action) override;
};

} // namespace App
} // namespace Zanvel
