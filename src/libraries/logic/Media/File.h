#pragma once

#include "Media/Object.h"

#include "serialize/Record.h"

#include <deque>
#include <string>

namespace Composition {
class Object;
} // namespace Composition

namespace Types {
class String;
} // namespace Types

namespace Media {

// One media file the system works with: its path, what the parser found out about it, whether
// it is wanted open, opened or failed, and a composition that plays it alone. A requester adds
// a record with a path and isOpening set; the media controller takes it over and fills in the
// rest. The record points to its path, tracks and composition and owns none of them.
class File
    : public Object
    , public Serialize::ISerializable
{
public:
    // One stream of the file. The serializable base is virtual so that a video or audio track
    // is also a format record and still one archived object.
    class Track : public virtual Serialize::ISerializable
    {
    public:
        class Video;
        class Audio;

        SERIALIZE_CREATABLE_RECORD(Track);

        template <class Archive, class Self>
        static void InteractionWithArchive(Archive& archive, Self& self)
        {
            archive & Serialize::Name("file") & self.file
                    & Serialize::Name("index") & self.index
                    & Serialize::Name("codecId") & self.codecId
                    & Serialize::Name("bitrate") & self.bitrate;
        }

        // The file the track belongs to.
        File const* file = nullptr;
        // The stream's number within the file, as the parser counts streams.
        int index = 0;
        std::string codecId;
        int bitrate = 0;
    };

    SERIALIZE_CREATABLE_RECORD(File);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("path") & self.path
                & Serialize::Name("size") & self.size
                & Serialize::Name("format") & self.format
                & Serialize::Name("length") & self.length
                & Serialize::Name("isOpening") & self.isOpening
                & Serialize::Name("isOpened") & self.isOpened
                & Serialize::Name("isFailed") & self.isFailed
                & Serialize::Name("videoTracks") & self.videoTracks
                & Serialize::Name("audioTracks") & self.audioTracks
                & Serialize::Name("composition") & self.composition;
    }

    // Gives every field its default value; the object id stays.
    File& toDefaults();

    Types::String const* path = nullptr;
    // Bytes.
    long long size = 0;
    // The container format tag, UTF-8.
    std::string format;
    // Milliseconds.
    long long length = 0;
    // Set by the requester: the file is wanted open. Cleared once the parser has finished.
    bool isOpening = false;
    // The file was parsed and has tracks.
    bool isOpened = false;
    // Parsing found no track, or an opened file no longer matches what the parser finds.
    bool isFailed = false;
    // In the parser's order; users mostly need the first of each.
    std::deque<Track::Video const*> videoTracks;
    std::deque<Track::Audio const*> audioTracks;
    // Made by the media controller when the file opens.
    Composition::Object const* composition = nullptr;
};

} // namespace Media
