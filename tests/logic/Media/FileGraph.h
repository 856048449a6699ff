#pragma once

#include "Composition/Object.h"
#include "Media/AudioTrack.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include "serialize/ISerializable.h"

#include <memory>

// An opened file as the media controller leaves it: one video and one audio track pointing
// back to the file, and the file's own composition with a root range and the two tracks as
// its outputs.
struct FileGraph
{
    FileGraph();
    FileGraph(FileGraph const&) = delete;
    FileGraph& operator=(FileGraph const&) = delete;

    Types::String path{"/media/holiday/beach.mp4"};
    Media::File file;
    Media::File::Track::Video video;
    Media::File::Track::Audio audio;
    Composition::Object composition;
    Composition::Range range;
};

// A file graph read back from an archive; it frees every record of the graph.
class ReadFileGraph
{
public:
    explicit ReadFileGraph(Serialize::ISerializable* root);
    ~ReadFileGraph();
    ReadFileGraph(ReadFileGraph const&) = delete;
    ReadFileGraph& operator=(ReadFileGraph const&) = delete;

    Media::File const* file() const;

private:
    std::unique_ptr<Media::File> m_file;
};
