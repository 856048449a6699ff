#pragma once

#include <QString>

class QObject;

// The application's services for project files.
namespace Project {

// How many projects the recent list keeps.
int constexpr recentProjectsLimit = 5;

// Connects the application's openProjectRequested(QString) to the slot of the loader, given in
// the SLOT() form; false when there is no application object or no such slot.
bool registerProjectLoader(QObject* loader, char const* slot);

// Moves the cleaned path to the front of the recent projects, keeping at most
// recentProjectsLimit of them, and stores the list.
void addToRecent(QString const& path);

} // namespace Project
