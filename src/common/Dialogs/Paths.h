#pragma once

#include <QString>
#include <QStringList>

namespace Filesystem {

// Merges repeated separators, resolves "." and "..", drops a trailing separator and gives the
// platform's separators.
QString cleanPath(QString const& path);
QStringList cleanPath(QStringList const& paths);

// The nearest existing folder at or above `path`, cleaned; a relative or empty path is taken
// from the working folder.
QString closestPath(QString const& path);

// Whether the components of `path` are free of the characters a path must not hold. A colon
// is allowed in a leading component that does not recur later (a drive prefix). On failure
// `error`, when given, is set to the reason.
bool isPathValid(QString const& path, QString* error);

// Shows the file in the desktop's file browser.
void showFile(QString const& path);

// The first of the platform's standard movies, music or pictures folders; empty when none.
QString moviesLocation();
QString musicLocation();
QString picturesLocation();

} // namespace Filesystem
