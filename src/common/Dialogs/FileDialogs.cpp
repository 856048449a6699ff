/*
 * Opens the file and folder dialogs and turns what the user picks into lists of paths. Choosing
 * media files runs through openFilesForGroups, which refuses DVD files and replaces project
 * folders by their recordings; openFilesRemembering wraps it and stores the folder for the next
 * time. Choosing a folder runs through chooseFolderRemembering, and parseDirectory then walks the
 * tree. The project dialogs work apart from these and make sure that the project folder exists
 * before they open. State between calls lives in the settings alone.
 */
#include "Dialogs/FileDialogs.h"

#include "Dialogs/ExtensionGroups.h"
#include "Dialogs/Paths.h"
#include "Messages/Dialog.h"
#include "Settings/Settings.h"

#include "Zanvel/Conf/FormatExtensions.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Gui/StandardDialogs.h"
#include "Zanvel/Util/StringConversion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <functional>

using Zanvel::Conf::IFormatFile;
using Zanvel::Gui::StandardDialogs;

namespace {

// Written without a dot, because it is compared with QFileInfo::suffix(), which leaves the dot
// out.
QString const projectFolderSuffix = QStringLiteral("pelproj");
QString const recordingPattern = QStringLiteral("*.zrec");

// Goes by the name alone and minds the letter case; the disk is not asked whether the path is a
// folder.
bool isProjectFolder(QString const& path)
{
    return QFileInfo(path).suffix() == projectFolderSuffix;
}

QString orDefault(QString const& folder, QString const& fallback)
{
    return folder.isEmpty() ? fallback : folder;
}

// The selected filter names every group's entry, so that no single entry is preselected.
QString selectedFilterOf(std::vector<std::string> const& groups)
{
    QString selected;
    for (std::string const& group : groups)
        selected += getGroupExtFilter(group) + QLatin1Char(';');
    return selected;
}

// Escaping keeps characters such as an ampersand or an angle bracket in a file name from being
// read as markup where the message is shown as rich text.
QString escapedList(QStringList const& paths)
{
    QStringList escaped;
    for (QString const& path : paths)
        escaped.append(path.toHtmlEscaped());
    return escaped.join(QStringLiteral(", "));
}

// Takes the DVD files out of the caller's list and names them all in one message; without any, no
// message appears.
void refuseDvdFiles(QStringList& files)
{
    QStringList const dvdFiles = filterFilesFromDVD(files);
    if (!dvdFiles.isEmpty())
        Dialog::showWarning(QObject::tr("Failed to open files"), QObject::tr("Cannot open files: ") + escapedList(dvdFiles));
}

// Moves the project folders behind the media files, swapping each one found from the front
// with the last media file; returns the project folders.
QStringList takeProjectFolders(QStringList& files)
{
    // Everything from split on is known to be a project folder. With P and Q as project folders,
    // [P, a, Q, b] first swaps P with b to give [b, a, Q, P] and split 3; at Q, split drops to 2
    // and meets front, so [b, a] stays and [Q, P] is returned. The order within both parts can
    // therefore change.
    int split = files.size();
    for (int front = 0; front < split; ++front) {
        if (!isProjectFolder(files[front]))
            continue;
        // Steps back over project folders already at the end, so that the swap brings a media file
        // to the front.
        do
            --split;
        while (split > front && isProjectFolder(files[split]));
        // No media file is left behind front, and split already points at this project folder, so
        // it belongs to the returned part.
        if (split == front)
            break;
        files.swapItemsAt(front, split);
    }
    QStringList const projectFolders = files.mid(split);
    files.erase(files.begin() + split, files.end());
    return projectFolders;
}

QStringList recordingsOf(QString const& projectFolder)
{
    QDir const folder(projectFolder, recordingPattern);
    QStringList recordings;
    // entryList gives bare names, sorted by name by default, so each is joined to the folder
    // again. A folder without recordings adds nothing.
    for (QString const& name : folder.entryList())
        recordings.append(folder.filePath(name));
    return recordings;
}

QStringList openFilesRemembering(std::vector<std::string> const& groups, QString const& caption,
    QString const& startFolder, QString const& leadingFilter, std::function<void(QString const&)> const& remember)
{
    QStringList const files = Filesystem::openFilesForGroups(groups, caption, startFolder, leadingFilter);
    // Looks at the final list, after DVD files were refused and project folders replaced. A choice
    // that leaves nothing, such as DVD files only, keeps the old setting.
    if (!files.isEmpty())
        remember(QFileInfo(files.front()).absolutePath());
    return files;
}

// The folder to walk, or an empty text when cancelled; remembers the folder's parent.
QString chooseFolderRemembering(QString const& startFolder, std::function<void(QString const&)> const& remember)
{
    QString const folder = StandardDialogs::getExistingDirectory(
        QApplication::activeWindow(), QObject::tr("Open Folder"), startFolder, QFileDialog::ShowDirsOnly);
    // cleanPath drops a trailing slash first: "/a/b/" would otherwise give "/a/b" as its own
    // parent instead of "/a".
    if (!folder.isEmpty())
        remember(QFileInfo(QDir::cleanPath(folder)).absolutePath());
    return folder;
}

// One entry that joins the patterns of all three kinds and adds "*.pelproj", so that project
// folders match too. It ends with ";;" because the caller puts the groups' entries directly behind
// it.
QString mediaFilesEntry()
{
    QStringList const patterns{Filesystem::videoExtensions().join(QLatin1Char(' ')),
        Filesystem::pictureExtensions().join(QLatin1Char(' ')), Filesystem::musicExtensions().join(QLatin1Char(' '))};
    return QObject::tr("Media Files (*.mp4;*.avi;*.jpeg;...)") + QStringLiteral(" (")
           + patterns.join(QLatin1Char(' ')) + QStringLiteral(" *.") + projectFolderSuffix + QStringLiteral(");;");
}

QString projectFilter()
{
    return QObject::tr("Project files (*.%1)").arg(Settings::projectFileExtension());
}

void createFolder(QString const& folder)
{
    // mkpath also makes missing parent folders.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
}

} // namespace

// The result is built by recursion: for a folder with "1.mp4" and a subfolder "s" holding "2.mp4"
// it is "1.mp4", then "s/2.mp4", each with the path of the given folder in front. A folder that
// does not exist gives an empty list.
QStringList parseDirectory(QString const& folder)
{
    // Keeps the window responsive during a long walk. Other slots can run here, so callers must
    // expect their own state to change before the walk returns.
    QCoreApplication::processEvents();
    QDir const dir(folder);
    QStringList files;
    for (QFileInfo const& file : dir.entryInfoList(Filesystem::supportedClipFileExtensions(),
             QDir::Files | QDir::NoSymLinks, QDir::Unsorted))
        files.append(file.filePath());
    // Leaving out links also keeps a link to a parent folder from making the recursion endless.
    for (QFileInfo const& subfolder :
        dir.entryInfoList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted))
        files.append(parseDirectory(subfolder.filePath()));
    return files;
}

namespace Filesystem {

QStringList openFilesForGroups(std::vector<std::string> const& groups, QString const& caption,
    QString const& startFolder, QString const& leadingFilter)
{
    QString selectedFilter = selectedFilterOf(groups);
    QStringList files = StandardDialogs::getOpenFileNames(QApplication::activeWindow(), caption, startFolder,
        leadingFilter + getExtFilterForDialog(groups), &selectedFilter, QFileDialog::HideNameFilterDetails);
    // DVD files go first, so the split below sees only media files and project folders.
    refuseDvdFiles(files);
    // The call runs once, before the first pass, and has already removed the project folders from
    // files; appending to files inside the loop does not disturb the list being walked.
    for (QString const& projectFolder : takeProjectFolders(files))
        files.append(recordingsOf(projectFolder));
    return files;
}

QStringList openFiles()
{
    return openFilesRemembering({IFormatFile::GROUP_ALL_VIDEO, IFormatFile::GROUP_ALL_IMAGES, IFormatFile::GROUP_ALL_AUDIO},
        QObject::tr("Open Media Files"), orDefault(Settings::lastAddMediaPath(), moviesLocation()), mediaFilesEntry(),
        Settings::setLastAddMediaPath);
}

QStringList openImages()
{
    return openFilesRemembering({IFormatFile::GROUP_ALL_IMAGES}, QObject::tr("Open Image Files"),
        orDefault(Settings::lastAddImagePath(), picturesLocation()), QString(), Settings::setLastAddImagePath);
}

QStringList openMusic()
{
    return openFilesRemembering({IFormatFile::GROUP_ALL_AUDIO}, QObject::tr("Open Audio Files"),
        orDefault(Settings::lastAddAudioPath(), musicLocation()), QString(), Settings::setLastAddAudioPath);
}

// Unlike openMusic, this neither refuses DVD files, nor replaces project folders, nor stores the
// chosen folder.
QStringList openStockedAudioFiles(QString const& startFolder)
{
    std::vector<std::string> const groups{IFormatFile::GROUP_ALL_AUDIO};
    QString selectedFilter = selectedFilterOf(groups);
    return StandardDialogs::getOpenFileNames(QApplication::activeWindow(), QObject::tr("Open Audio Files"),
        startFolder, getExtFilterForDialog(groups), &selectedFilter, QFileDialog::HideNameFilterDetails);
}

QStringList openDirectory()
{
    QString const folder = chooseFolderRemembering(
        orDefault(Settings::lastAddDirectoryPath(), moviesLocation()), Settings::setLastAddDirectoryPath);
    return folder.isEmpty() ? QStringList() : parseDirectory(folder);
}

QStringList openDirectoryAllImages()
{
    QString const folder = chooseFolderRemembering(
        orDefault(Settings::lastAddImageDirectoryPath(), picturesLocation()), Settings::setLastAddImageDirectoryPath);
    if (folder.isEmpty())
        return {};
    // Holds bare suffixes and not the "*.jpg" patterns, because the loop compares them with
    // QFileInfo::suffix(). DVD extensions need no check, since the walk's patterns leave them out.
    QSet<QString> pictureSuffixes;
    for (std::string const& extension : Zanvel::Conf::GetSupportedFormatExtensions(IFormatFile::GROUP_ALL_IMAGES))
        pictureSuffixes.insert(Zanvel::Util::fromUtf8(extension).toLower());
    QStringList pictures;
    for (QString const& file : parseDirectory(folder)) {
        if (pictureSuffixes.contains(QFileInfo(file).suffix().toLower()))
            pictures.append(cleanPath(file));
    }
    return pictures;
}

QString browseDirectory(QString const& path)
{
    // A cancelled dialog gives an empty text, which cleanPath leaves empty.
    return cleanPath(StandardDialogs::getExistingDirectory(
        QApplication::activeWindow(), QObject::tr("Select Folder"), closestPath(path), QFileDialog::ShowDirsOnly));
}

QString openProject(QString const& folder)
{
    QString const projectFolder = orDefault(folder, Settings::projectPath());
    createFolder(projectFolder);
    QString const filter = projectFilter();
    // A separate copy, since the dialog takes a pointer it can write the user's filter to, while
    // filter stays constant.
    QString selectedFilter = filter;
    return StandardDialogs::getOpenFileName(QApplication::activeWindow(), QObject::tr("Open Project"), projectFolder,
        filter, &selectedFilter, QFileDialog::HideNameFilterDetails);
}

QString saveProject(QString const& path)
{
    QString const projectFolder = Settings::projectPath();
    // Done even when path lies elsewhere, so the project folder exists after each call.
    createFolder(projectFolder);
    // With the folder "/p", the name "New" and the extension "x", the proposal is "/p/New.x". The
    // arguments go in together, so a "%1" inside a folder name is not taken for a placeholder.
    QString const proposed = path.isEmpty() ? QStringLiteral("%1%2%3.%4").arg(projectFolder, QString(QDir::separator()),
                                                  Settings::projectNameDefault(), Settings::projectFileExtension())
                                            : path;
    QString const filter = projectFilter();
    QString selectedFilter = filter;
    return StandardDialogs::getSaveFileName(QApplication::activeWindow(), QObject::tr("Save Project"),
        cleanPath(proposed), filter, &selectedFilter, QFileDialog::HideNameFilterDetails);
}

} // namespace Filesystem
