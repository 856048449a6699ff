/*
 * Filters drags by the music extensions and turns a drop into a list of paths. A drop of plain
 * files is announced at once through filesAdded; a drop with a folder goes to the scan first,
 * whose result arrives later in addScannedFiles() and leaves by the same signal.
 */
#include "AudioListView.h"

#include "Dialogs/ExtensionGroups.h"
#include "Messages/Dialog.h"
#include "Timeline/DroppedFilesScan.h"
#include "Timeline/MimeUtils.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace {

QSet<QString> audioListPatterns()
{
    QStringList const patterns = Filesystem::musicExtensions();
    return QSet<QString>(patterns.cbegin(), patterns.cend());
}

} // namespace

AudioListView::AudioListView(QWidget* parent)
    : QListView(parent)
    , extensions(audioListPatterns())
    , folderScan(new DroppedFilesScan(this))
{
    connect(folderScan, &DroppedFilesScan::finished, this, &AudioListView::addScannedFiles);
}

bool AudioListView::acceptMusic(QDropEvent* event) const
{
    // The event starts out refused, so the early return leaves it so. Copy is set so that a source
    // offering a move keeps its files.
    event->ignore();
    if (!MimeUtils::isMimeDataContainsSupportedFile(event->mimeData(), extensions))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void AudioListView::dragEnterEvent(QDragEnterEvent* event)
{
    acceptMusic(event);
}

void AudioListView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base handler is not called: the item view's own drop rules would otherwise decide about
    // the move.
    acceptMusic(event);
}

void AudioListView::dropEvent(QDropEvent* event)
{
    if (!acceptMusic(event))
        return;
    QStringList const paths = MimeUtils::localPaths(event->mimeData());
    if (MimeUtils::containsFolder(paths))
        folderScan->start(paths, extensions);
    else
        emit filesAdded(MimeUtils::extractFiles(event->mimeData(), extensions));
}

void AudioListView::addScannedFiles(QStringList const& files, QString const& message)
{
    // A scan can bring both files and a message; the files found are still added.
    if (!files.isEmpty())
        emit filesAdded(files);
    if (!message.isEmpty())
        Dialog::showWarning(tr("Adding folders"), message.toHtmlEscaped());
}
