/*
 * Clears export folders of the partial files that unfinished exports left behind. The folders come
 * from the recent list, the default export folder and the last target, each visited once. A file
 * is removed only if its name is recognised as a partial export's, and the paths that were really
 * removed are returned.
 */
#include "Export/PartialFiles.h"

#include "Settings/RecentLists.h"
#include "Settings/Settings.h"

#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

namespace Export {

namespace {

QStringList exportFolders()
{
    QStringList folders = Filesystem::lastUsedOutputDirectories();
    folders << Settings::exportPath() << Settings::lastTarget();
    QStringList distinct;
    for (QString const& folder : folders)
    {
        QString const path = QDir::cleanPath(folder);
        // An empty path would make QDir mean the current directory, which would then be swept too.
        // Comparing cleaned paths makes /a/b and /a/b/ one folder.
        if (!folder.isEmpty() && !distinct.contains(path))
            distinct << path;
    }
    return distinct;
}

bool isPartialExportName(QString const& name)
{
    // A name counts as partial when PartialTarget finds a target for it; an empty answer means an
    // ordinary file.
    return !Zanvel::Core::DataOutputFF::PartialTarget(Zanvel::Util::toUtf8(name)).empty();
}

} // namespace

QStringList sweepPartialFiles()
{
    QStringList removed;
    for (QString const& folderPath : exportFolders())
    {
        QDir const folder(folderPath);
        // The names are listed in full before the first removal, so deleting does not disturb the
        // loop. Hidden files are included, symbolic links left out.
        for (QString const& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name))
        {
            // The name is tested first, so remove is never tried on other files; a file that can't
            // be removed is passed over and not reported.
            if (!isPartialExportName(name) || !QFile::remove(folder.filePath(name)))
                continue;
            removed << folder.filePath(name);
            LOG(WARNING) << "The partial file of an export that did not end was removed: "
                         << Zanvel::Util::toUtf8(folder.filePath(name));
        }
    }
    return removed;
}

} // namespace Export
