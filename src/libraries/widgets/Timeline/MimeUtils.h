#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMimeData;
class QObject;

namespace Serialize {
class ISerializable;
} // namespace Serialize

// What the program takes from the data of a drag: media files given as URLs, and its own
// records in private formats. Everything here is outside input.
//
// Files: a URL counts only as a local regular file whose suffix pattern ("*." and the suffix in
// lower case) is supported, or as a local folder. Symbolic links are never followed, not even
// at the top of the drop, so a link to a device or a FIFO can never reach the media parser.
// Folders are walked depth first, a folder's own files before those of its subfolders, at most
// maximumFolderDepth levels down and up to maximumFileCount files in all; a walk that meets a
// bound says so (FoundFiles::message). A drop that holds a folder is walked off the GUI thread
// through DroppedFilesScan; a drop of files alone is listed at once with extractFiles.
//
// Private formats ("x-application/...-serialized") carry one archived record. A drop target
// takes one only through objectFromPrivateDrag, which gives null on any doubt: the drag must
// have started in this program (the event's source is set), the payload must be at most
// maximumPrivateDragSize bytes, it is read by the hardened archive reader, and the record must
// be of the expected class. Drag enter and move handlers test for one with isPrivateDrag.
namespace MimeUtils {

int const maximumFolderDepth = 32;
int const maximumFileCount = 10000;
int const maximumPrivateDragSize = 4 * 1024 * 1024;

// The files a search found, and whether it stopped at one of its bounds.
struct FoundFiles
{
    QStringList files;
    bool depthBoundMet = false;
    bool countBoundMet = false;

    // A user text that names the bounds met; empty when none was.
    QString message() const;
};

// Told now and then how many files a search has found; it may throw to stop the search.
using SearchProgress = std::function<void(int found)>;

// Whether the data names a supported file or a folder (whatever the folder holds).
bool isMimeDataContainsSupportedFile(QMimeData const* data, QSet<QString> const& patterns);
// The supported files of the data in URL order, each folder replaced by the supported files
// inside it.
QStringList extractFiles(QMimeData const* data, QSet<QString> const& patterns);
// The files under the folder that match the name filters (case-insensitive globs; every file
// when there is none), depth first.
QStringList parseDirectory(QString const& folder, QStringList const& nameFilters);

// The local paths of the data's URLs, in order; a URL that is no local file gives an empty path.
QStringList localPaths(QMimeData const* data);
// Whether one of the paths is a folder (not a link to one).
bool containsFolder(QStringList const& paths);
// The supported files among the paths and under their folders, with the bounds met.
FoundFiles findFiles(QStringList const& paths, QSet<QString> const& patterns,
                     SearchProgress const& progress = SearchProgress());

// Whether the data holds the private format and the drag started in this program.
bool isPrivateDrag(QMimeData const* data, QObject const* source, QString const& format);
// The record of a private format, owned by the caller; null when the rules above refuse it.
Serialize::ISerializable* readPrivateDragRecord(QMimeData const* data, QObject const* source, QString const& format);

namespace Details {
void deleteRecord(Serialize::ISerializable* record);
} // namespace Details

// The record of a private format as the expected class T; null when it is of another class or
// the rules above refuse it.
template <class T>
std::unique_ptr<T> objectFromPrivateDrag(QMimeData const* data, QObject const* source, QString const& format)
{
    Serialize::ISerializable* const record = readPrivateDragRecord(data, source, format);
    T* const typed = dynamic_cast<T*>(record);
    if (!typed)
        Details::deleteRecord(record);
    return std::unique_ptr<T>(typed);
}

// The same for a drop event (QDropEvent or QGraphicsSceneDragDropEvent).
template <class T, class Event>
std::unique_ptr<T> objectFromPrivateDrag(Event const* event, QString const& format)
{
    return objectFromPrivateDrag<T>(event->mimeData(), event->source(), format);
}

template <class Event>
bool isPrivateDrag(Event const* event, QString const& format)
{
    return isPrivateDrag(event->mimeData(), event->source(), format);
}

} // namespace MimeUtils
