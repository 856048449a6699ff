#pragma once

#include "Media/AudioTrack.h"
#include "Media/Controller.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include <QMap>

namespace Composition {
class Object;
class Range;
} // namespace Composition

namespace Media {

// The file provider's state for one file record. The record's path points at `path`; the
// engine owns the file's composition with its range and the track records it holds, and
// deletes them with itself.
class Controller::FileEngine
{
public:
    FileEngine() = default;
    FileEngine(FileEngine const&) = delete;
    FileEngine& operator=(FileEngine const&) = delete;
    ~FileEngine();

    // Hands the tracks that `values` still lists over to whoever serves those values next:
    // this engine no longer holds or deletes them.
    void handOverTracks(File const& values);

    File const* file = nullptr;
    Types::String path;
    Composition::Object* composition = nullptr;
    Composition::Range* range = nullptr;
    // By stream index.
    QMap<int, File::Track::Video*> videoTracks;
    QMap<int, File::Track::Audio*> audioTracks;
};

} // namespace Media
