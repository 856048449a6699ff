/*
 * Turns changes of a file's two flags into callbacks. Each callback with a file forwards to its
 * plain twin, so a subclass may override either.
 */
#include "Media/View.h"

namespace Media {

void View<File>::fileOpened(File const*)
{
    fileOpened();
}

void View<File>::fileClosed(File const*)
{
    fileClosed();
}

void View<File>::fileFailed(File const*)
{
    fileFailed();
}

void View<File>::fileOpened()
{
}

void View<File>::fileClosed()
{
}

void View<File>::fileFailed()
{
}

void View<File>::fileChanged(File const* file, File const* old, File const* now)
{
    if (!old->isOpened && now->isOpened)
        fileOpened(file);
    else if (old->isOpened && !now->isOpened)
        fileClosed(file);
    // Tested separately: one change can report both closing and failing.
    if (!old->isFailed && now->isFailed)
        fileFailed(file);
}

} // namespace Media
