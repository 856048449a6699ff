#pragma once

#include "Zanvel/App/TagsProvider.h"

#include <QObject>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;

namespace Zanvel {
namespace App {

// A handler of the action parser: it takes the menu bars, menus, actions and buttons that carry
// one of its tags and gives them their behaviour.
class AbstractActionHandler
    : public QObject
    , public virtual TagsProvider
{
    Q_OBJECT

public:
    explicit AbstractActionHandler(QObject* parent = nullptr);

    // Hands the object to the operation of its kind, tested in this order: menu bar, menu,
    // action, button; other objects are ignored.
    virtual void handle(QObject* object);
    // Refreshes what the handler has filled in; nothing by default.
    virtual void update();
    virtual void handleMenuBar(QMenuBar* menuBar);
    virtual void handleMenu(QMenu* menu);
    virtual void handleAction(QAction* action);
    virtual void handleButton(QAbstractButton* button);

    // Whether the object carries one of the tags.
    bool Carries(QObject const* object) const;
};

} // namespace App
} // namespace Zanvel
