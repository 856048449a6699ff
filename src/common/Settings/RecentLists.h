#pragma once

#include <QStringList>

// The recently used project files and export output folders, kept in the settings from one
// run to the next. Lists are stored in the order given and cleaned on the way in and out;
// callers decide their length, their order and whether duplicates stay.
namespace Filesystem {

QStringList recentProjects();
void saveRecentProjects(QStringList const& paths);

QStringList lastUsedOutputDirectories();
void saveLastUsedOutputDirectories(QStringList const& folders);

} // namespace Filesystem
