#pragma once

#include <QList>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;

// Hands the window's controls to the application's action parser, which gives them their
// hotkeys, links, platform visibility, languages, recent projects and sibling applications.
// Each call does nothing outside the program's application object.
namespace Action {

void parse(QMenuBar* menuBar);
void parse(QMenu* menu);
void parse(QAction* action);
void parse(QList<QAction*> const& actions);
void parse(QAbstractButton* button);
void parse(QList<QAbstractButton*> const& buttons);
// Lets every handler refresh what it filled in (the recent projects after a load or a save).
void update();

} // namespace Action
