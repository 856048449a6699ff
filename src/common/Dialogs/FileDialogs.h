#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The application's file and folder dialogs. Each runs modally over the active window; a
// cancelled dialog gives an empty result and leaves the settings alone.

// The clip files of a folder tree: a folder's own files (unsorted) before those of its
// subfolders, depth first. Hidden entries and linked folders are left out. Pending GUI events
// are processed at every folder.
QStringList parseDirectory(QString const& folder);

namespace Filesystem {

// Lets the user choose media files of the groups. DVD files are refused with one warning;
// chosen project folders (".pelproj") are replaced by their recordings (".zrec"), which follow
// the media files. `leadingFilter` comes before the groups' filter entries.
QStringList openFilesForGroups(std::vector<std::string> const& groups, QString const& caption,
    QString const& startFolder, QString const& leadingFilter);

// Videos, pictures and music; pictures only; music only. Each starts in the folder of the last
// choice of its kind.
QStringList openFiles();
QStringList openImages();
QStringList openMusic();

// Audio files from `startFolder`, returned as chosen.
QStringList openStockedAudioFiles(QString const& startFolder);

// The clip files of a chosen folder tree.
QStringList openDirectory();
// The picture files of a chosen folder tree, cleaned.
QStringList openDirectoryAllImages();

// A folder chosen from the nearest existing folder of `path`, cleaned.
QString browseDirectory(QString const& path);

// A project file to open from `folder` (the project folder when empty), and a path to save a
// project to, proposed from `path` or the default project name. The project folder is
// created first when missing.
QString openProject(QString const& folder);
QString saveProject(QString const& path);

} // namespace Filesystem
