#pragma once

#include "Composition/Marker.h"
#include "Composition/Range.h"

#include "serialize/Record.h"

#include <set>

namespace Media {
class Audio;
class Video;
} // namespace Media

namespace Composition {

// A piece of media that the composition engine renders: ranges placing streams on levels,
// markers on its time line, and the output format records that stand for its rendered
// streams. It refers to all of them by pointer and owns none: a copy lists the very same
// records.
class Object : public Serialize::ISerializable
{
public:
    Object() = default;
    Object(Object const&) = default;
    // Declared without a move form on purpose: moving copies, so a moved-from composition
    // still lists its records.
    Object& operator=(Object const&) = default;

    // Exchanges the contents in constant time, whatever the number of ranges; both objects
    // keep their ids. The owner swaps the new content in on every change.
    friend void swap(Object& first, Object& second);

    SERIALIZE_CREATABLE_RECORD(Object);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("marker") & self.marker
                & Serialize::Name("markers") & self.markers
                & Serialize::Name("range") & self.range
                & Serialize::Name("ranges") & self.ranges
                & Serialize::Name("video") & self.video
                & Serialize::Name("videos") & self.videos
                & Serialize::Name("audio") & self.audio
                & Serialize::Name("audios") & self.audios;
    }

    // Every record the composition lists, the main ones below included.
    std::set<Marker const*> markers;
    std::set<Range const*> ranges;
    std::set<Media::Video const*> videos;
    std::set<Media::Audio const*> audios;
    // The current play position.
    Marker const* marker = nullptr;
    // The root range: it spans the composition, and its end is where playback stops.
    Range const* range = nullptr;
    // The format records that identify the rendered video and sound.
    Media::Video const* video = nullptr;
    Media::Audio const* audio = nullptr;
};

} // namespace Composition
