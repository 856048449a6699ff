#pragma once

#include <QList>
#include <QObject>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;

namespace Zanvel {
namespace App {

class AbstractActionHandler;

// Hands the controls of a window to the action handlers: every parsed menu bar, menu, action or
// button that carries a handler's tag goes to that handler, handler by handler in the order of
// registration, so that a handler sees the tags an earlier one set. GUI thread only.
class ActionParser : public QObject
{
    Q_OBJECT

public:
    explicit ActionParser(QObject* parent = nullptr);

    // Asks every handler to refresh what it filled in, in the order of registration.
    virtual void update();

    // The parser owns the handler from now on.
    void registerHandler(AbstractActionHandler* handler);

    // The menu bar, then every menu in it with its actions.
    void parseMenuBar(QMenuBar* menuBar);
    // The menu, then its actions in order; a submenu is parsed in its place.
    void parseMenu(QMenu* menu);
    void parseAction(QAction* action);
    void parseActions(QList<QAction*> const& actions);
    void parseButton(QAbstractButton* button);

private:
    void offer(QObject* object);

    QList<AbstractActionHandler*> m_handlers;
};

} // namespace App
} // namespace Zanvel
