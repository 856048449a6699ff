#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The wildcard patterns ("*.mp4") and dialog filter texts of the configuration library's format
// groups. Extensions of the DVD group are never offered, whatever group also lists them.

// The patterns of a group, in the library's order and letter case.
QStringList getGroupExtList(std::string const& group);

// One dialog filter entry: the group's display name, its tip in parentheses when it has one,
// then its patterns in parentheses.
QString getGroupExtFilter(std::string const& group);

// The filter entries of the groups, each followed by ";;", then "All Files (*.*)".
QString getExtFilterForDialog(std::vector<std::string> const& groups);

// Moves the DVD files out of `files` (order kept) and returns them in their order.
QStringList filterFilesFromDVD(QStringList& files);

namespace Filesystem {

// Patterns of the video, picture and music groups, computed once per process.
QStringList videoExtensions();
QStringList pictureExtensions();
QStringList musicExtensions();

// The video, picture and music patterns, in this order.
QStringList supportedClipFileExtensions();

} // namespace Filesystem
