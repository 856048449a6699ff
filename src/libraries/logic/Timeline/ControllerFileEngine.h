#pragma once

#include "Timeline/Controller.h"
#include "Timeline/FileAddingNotification.h"

#include "Media/View.h"
#include "Message/Publisher.h"

#include <QMap>

namespace Timeline {

// Asks the owner of media files to add and open the files that clips need, remembers which
// timeline each file was added for, announces every file it adds and passes "opened" and
// "failed" on to the controller. It follows files and owns none.
class Controller::FileEngine
    : public Media::View<Media::File>
    , public Message::Publisher<FileAddingNotification>
{
public:
    explicit FileEngine(Controller& controller);
    ~FileEngine() override = default;

    FileEngine(FileEngine const&) = delete;
    FileEngine& operator=(FileEngine const&) = delete;

    void addFile(Media::File* file, Object const* timeline);
    void removeFile(Media::File const* file);
    void removeFiles(Object const* timeline);

    // The timeline the file was added for; null for a file the engine does not know.
    Object const* timelineOf(Media::File const* file) const
    {
        return fileTimelines.value(file, nullptr);
    }

    bool knows(Media::File const* file, Object const* timeline) const
    {
        return fileTimelines.contains(file) && fileTimelines.value(file) == timeline;
    }

protected:
    void fileAdded(Media::File const* file) override;
    using Media::View<Media::File>::fileOpened;
    using Media::View<Media::File>::fileFailed;
    void fileOpened(Media::File const* file) override;
    void fileFailed(Media::File const* file) override;

private:
    Controller& controller;
    QMap<Media::File const*, Object const*> fileTimelines;
};

} // namespace Timeline
