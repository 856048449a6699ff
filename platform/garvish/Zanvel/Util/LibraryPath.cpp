/*
 * Joins the name to the first movies folder Qt reports, or to the home folder when it reports
 * none.
 */
#include "Zanvel/Util/LibraryPath.h"

#include <QDir>
#include <QStandardPaths>

namespace Zanvel {
namespace Util {

QString GetZanvelLibraryPath(QString const& name)
{
    QStringList const movies = QStandardPaths::standardLocations(QStandardPaths::MoviesLocation);
    QString const parent = movies.isEmpty() ? QDir::homePath() : movies.first();
    return QDir(parent).filePath(name);
}

} // namespace Util
} // namespace Zanvel
