/*
 * Picks the resources folder from three candidates in a fixed order, and checks only the one
 * beside the program for existence.
 */
#include "Zanvel/App/Resources.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Zanvel {
namespace App {

ioPath GetPathToResources()
{
    // The program's folder is known only once an application object exists; until then that
    // candidate is skipped.
    QString const programFolder = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
    return GetPathToResources(programFolder);
}

ioPath GetPathToResources(QString const& programFolder)
{
    QByteArray const overridden = qgetenv("PELORIN_RESOURCES");
    if (!overridden.isEmpty())
        return ioPath(overridden.toStdString());
    if (!programFolder.isEmpty())
    {
        // A program in "/opt/x/bin" gives "/opt/x/bin/../share/pelorin", which cleanPath below
        // shortens to "/opt/x/share/pelorin".
        QString const installed = QDir(programFolder).filePath(QStringLiteral("../share/pelorin"));
        if (QFileInfo(installed).isDir())
            return ioPath(QDir::cleanPath(installed).toStdString());
    }
    return ioPath(PELORIN_INSTALLED_RESOURCES);
}

} // namespace App
} // namespace Zanvel
