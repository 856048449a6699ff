/*
 * Keeps the link between media files and the timelines they were added for, and carries file
 * events to the controller. Adding records the timeline before anything else, since the
 * announcement looks its target up there; removal clears that record after the file is let go,
 * together with the controller's own notes on it.
 */
#include "Timeline/ControllerFileEngine.h"

#include "Media/File.h"

namespace Timeline {

Controller::FileEngine::FileEngine(Controller& owner)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
    , controller(owner)
{
}

void Controller::FileEngine::addFile(Media::File* file, Object const* timeline)
{
    fileTimelines.insert(file, timeline);
    SetterChain{*this, file, false};
}

void Controller::FileEngine::removeFile(Media::File const* file)
{
    doRemove(file);
    // An owner that did not answer the removal must not leave the file followed here.
    if (fileIsObserved(file))
        forget(file);
    fileTimelines.remove(file);
    controller.sourceUpdates.remove(file);
    controller.openedFiles.remove(file);
}

void Controller::FileEngine::removeFiles(Object const* timeline)
{
    // keys() returns a list of its own, so removeFile can erase map entries during the walk.
    for (Media::File const* file : fileTimelines.keys(timeline))
        removeFile(file);
}

void Controller::FileEngine::fileAdded(Media::File const* file)
{
    FileAddingNotification notification;
    notification.target = timelineOf(file);
    notification.file = file;
    publish(notification);
}

void Controller::FileEngine::fileOpened(Media::File const* file)
{
    controller.fileOpened(file);
}

void Controller::FileEngine::fileFailed(Media::File const* file)
{
    controller.fileFailed(file);
}

} // namespace Timeline
