#pragma once

#include "Media/AudioTrack.h"
#include "Media/VideoTrack.h"
#include "Task/Object.h"

#include <QList>

#include <string>

namespace Media {

// Opens one media file on a worker thread and reports what it holds. The results are read on
// the GUI thread once the task has ended; a file that cannot be read yields no tracks.
class FileParser : public Task::Object::Executor
{
public:
    // Bytes.
    virtual long long fileSize() const = 0;
    // Milliseconds.
    virtual long long fileLength() const = 0;
    // The container format tag.
    virtual std::string const& fileFormat() const = 0;
    // Tracks by value in stream order; their `file` is null, the caller copies them into the
    // records of the file it publishes.
    virtual QList<File::Track::Video> const& videoTracks() const = 0;
    virtual QList<File::Track::Audio> const& audioTracks() const = 0;
};

} // namespace Media
