/*
 * Strikes each file off the list as it opens or fails and signals when the last one goes.
 */
#include "Slideshow/FileWaiter.h"

FileWaiter::FileWaiter(QList<Media::File const*> const& awaited, QObject* parent)
    : Message::Details::Agent("FileWaiter")
    , QObject(parent)
{
    for (Media::File const* file : awaited)
    {
        if (file && !files.contains(file))
            files.append(file);
    }
    // Loops over a copy, since fileObserve may report a finished file at once and impl then
    // shrinks the list.
    for (Media::File const* file : QList<Media::File const*>(files))
        fileObserve(file);
}

void FileWaiter::fileOpened(Media::File const* file)
{
    impl(file);
}

void FileWaiter::fileFailed(Media::File const* file)
{
    impl(file);
}

void FileWaiter::impl(Media::File const* file)
{
    // A repeated report finds nothing to remove and so emits nothing.
    if (files.removeOne(file) && files.isEmpty())
        emit filesHandled();
}

// Compiled here, where the view headers are already parsed, rather than on its own.
#include "moc_FileWaiter.cpp"
