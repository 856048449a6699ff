/*
 * Tests an output folder by its path text and by the file system. The path check goes from text
 * tests to a walk over the parts, and the first failure gives both reason and result.
 */
#include "Zanvel/Util/PathChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <climits>

namespace Zanvel {
namespace Util {

namespace {

bool failPathCheck(QString* error, QString const& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString pathCheckText(char const* text)
{
    return QCoreApplication::translate("Zanvel::Util", text);
}

} // namespace

bool IsThisPathValid(QString const& path, QString* error)
{
    if (path.trimmed().isEmpty())
        return failPathCheck(error, pathCheckText("No folder is given"));
    if (path.contains(QChar(0)))
        return failPathCheck(error, pathCheckText("The path %1 contains a null character").arg(path));
    QString const clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean))
        return failPathCheck(error, pathCheckText("The path %1 is not a full path").arg(path));
    // PATH_MAX includes the closing null byte, hence >= here and > for NAME_MAX, which does not.
    // Both count bytes: a name of 200 "é" takes 400.
    if (clean.toUtf8().size() >= PATH_MAX)
        return failPathCheck(error, pathCheckText("The path %1 is too long").arg(path));
    // For /a/b/c this looks at /a, /a/b and /a/b/c in turn; parts that do not exist yet pass.
    QString partial;
    for (QString const& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    {
        if (part.toUtf8().size() > NAME_MAX)
            return failPathCheck(error, pathCheckText("The name %1 is too long").arg(part));
        partial += QLatin1Char('/') + part;
        QFileInfo const info(partial);
        if (info.exists() && !info.isDir())
            return failPathCheck(error, pathCheckText("%1 is not a folder").arg(QDir::toNativeSeparators(partial)));
    }
    return true;
}

bool CanCreateFileIn(QString const& folder)
{
    // Qt replaces the XXXXXX to get an unused name, so no existing file is touched.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    return probe.open();
}

} // namespace Util
} // namespace Zanvel
