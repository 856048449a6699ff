/*
 * Keeps the export dialog's folder box in step with the stored settings. load() fills the list and
 * the box from the settings, path() reads the box's text back, and createPath() tests that folder
 * on disk. commit() writes the choice to the settings and loads again, so the box shows what was
 * stored. browse() changes only the box's text, which is not remembered until commit().
 */
#include "Export/DestinationProvider.h"

#include "Dialogs/FileDialogs.h"
#include "Dialogs/Paths.h"
#include "Settings/RecentLists.h"
#include "Settings/Settings.h"

#include "Zanvel/Util/PathChecks.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace Export {

namespace {

// The levels of `folder` that do not exist yet, the deepest first.
QStringList missingLevels(QString const& folder)
{
    // With only /a existing, /a/b/c gives /a/b/c and then /a/b.
    QStringList missing;
    QString level = QDir::cleanPath(folder);
    while (!level.isEmpty() && !QFileInfo::exists(level))
    {
        missing.append(level);
        QString const parent = QFileInfo(level).path();
        // A root is its own parent, so without this stop a missing root, such as an absent drive,
        // would loop forever.
        if (parent == level)
            break;
        level = parent;
    }
    return missing;
}

// Removes the levels that were made, while they are empty, the deepest first.
void removeMadeLevels(QStringList const& made)
{
    for (QString const& level : made)
    {
        if (!QDir().rmdir(level))
            return;
    }
}

} // namespace

DestinationProvider::DestinationProvider(QObject* parent)
    : QObject(parent)
{
}

void DestinationProvider::setComboBox(QComboBox* box)
{
    if (!box)
        return;
    comboBox = box;
    load();
}

void DestinationProvider::load()
{
    // The list is filled even without a combo box; only the display below needs one.
    folders = Filesystem::lastUsedOutputDirectories();
    folders.prepend(Settings::exportPath());
    if (!comboBox)
        return;
    int const found = folders.indexOf(Settings::lastTarget());
    comboBox->clear();
    comboBox->addItems(folders);
    // A last target that is not in the list gives -1, and the default export folder at index 0 is
    // selected instead.
    comboBox->setCurrentIndex(found >= 0 ? found : 0);
}

QString DestinationProvider::path() const
{
    if (!comboBox)
        return QString();
    return Filesystem::cleanPath(comboBox->currentText());
}

QString DestinationProvider::createPath()
{
    QString const folder = path();
    QString error;
    if (!Zanvel::Util::IsThisPathValid(folder, &error))
        return error;
    // Taken before mkpath, because afterwards the new levels could not be told from those that
    // were there already.
    QStringList const made = missingLevels(folder);
    if (!QDir(folder).mkpath(folder))
    {
        removeMadeLevels(made);
        return tr("Can not create directory %1").arg(folder);
    }
    // An existing folder can still refuse new files, which mkpath does not show.
    if (!Zanvel::Util::CanCreateFileIn(folder))
    {
        removeMadeLevels(made);
        return tr("Can not create file in directory %1").arg(folder);
    }
    return QString();
}

void DestinationProvider::commit()
{
    QString const chosen = path();
    folders.prepend(chosen);
    // load() puts the default folder in front itself, so it is kept out of the stored history and
    // takes none of its places.
    folders.removeAll(Settings::exportPath());
    // Keeps the first of equal entries, so a folder chosen again moves to the front and the
    // trimming below drops the oldest.
    folders.removeDuplicates();
    while (folders.size() > Settings::targetHistoryLength)
        folders.removeLast();
    Filesystem::saveLastUsedOutputDirectories(folders);
    Settings::setLastTarget(chosen);
    // Must follow both saves, since load() rebuilds the list and the selection from the settings.
    load();
}

void DestinationProvider::browse()
{
    QString const folder = Filesystem::browseDirectory(path());
    // An empty result leaves the box's text as it was.
    if (!folder.isEmpty() && comboBox)
        comboBox->setEditText(folder);
}

} // namespace Export

// The meta-object code is compiled here rather than in a separate file of every moc output.
#include "moc_DestinationProvider.cpp"
