/*
 * Cleans, checks and looks up paths for the dialogs. The single-path cleanPath sets the form the
 * others share, with redundant parts removed and native separators: the list version, closestPath
 * and isPathValid all go through it. The location functions ask Qt for the user's standard
 * folders.
 */
#include "Dialogs/Paths.h"

#include "Zanvel/Util/ExploreSingleFile.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Filesystem {

namespace {

// value(0) gives an empty text when the platform names no such folder.
QString firstLocation(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::standardLocations(location).value(0);
}

bool holdsUnsupportedSymbol(QString const& component)
{
    static QRegularExpression const unsupported(QStringLiteral("[:*?\"<>|]"));
    return component.contains(unsupported);
}

// A drive prefix such as "C:" leads the path and does not recur in it.
bool isLeadingPrefix(QString const& component, QString const& path)
{
    // The search starts at 1 to pass over the match at the start: "C:" is accepted in "C:/a" but
    // not in "C:/a/C:".
    return path.startsWith(component) && path.indexOf(component, 1) == -1;
}

} // namespace

QString cleanPath(QString const& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QStringList cleanPath(QStringList const& paths)
{
    QStringList cleaned;
    for (QString const& path : paths)
        cleaned.append(cleanPath(path));
    return cleaned;
}

QString closestPath(QString const& path)
{
    // Made absolute first, so a relative path climbs from the current folder; an empty path gives
    // the current folder itself.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(QDir::cleanPath(path)));
    while (!QFileInfo(folder).isDir()) {
        QString const parent = QFileInfo(folder).absolutePath();
        // The root is its own parent, so the climb ends there. If only "/a" exists, "/a/b/c" goes
        // to "/a/b" and then "/a".
        if (parent == folder)
            break;
        folder = parent;
    }
    return cleanPath(folder);
}

bool isPathValid(QString const& path, QString* error)
{
    QStringList const components = cleanPath(path).split(QDir::separator(), Qt::KeepEmptyParts);
    for (QString const& component : components) {
        // In "/a/b?c" the component "b?c" fails. The error text is written only on failure and may
        // be null.
        if (holdsUnsupportedSymbol(component) && !isLeadingPrefix(component, path)) {
            if (error)
                *error = QObject::tr("Unsupported symbols");
            return false;
        }
    }
    return true;
}

void showFile(QString const& path)
{
    Zanvel::Util::ExploreSingleFile(path);
}

QString moviesLocation()
{
    return firstLocation(QStandardPaths::MoviesLocation);
}

QString musicLocation()
{
    return firstLocation(QStandardPaths::MusicLocation);
}

QString picturesLocation()
{
    return firstLocation(QStandardPaths::PicturesLocation);
}

} // namespace Filesystem
