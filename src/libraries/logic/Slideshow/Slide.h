#pragma once

#include "serialize/Record.h"

namespace Media {
class File;
} // namespace Media

namespace Types {
class Image;
class String;
} // namespace Types

namespace Slideshow {

// One picture of a slideshow. It points to its name, file and thumbnail and owns none of
// them: the slide's engine keeps them.
class Slide : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Slide);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("name") & self.name
                & Serialize::Name("file") & self.file
                & Serialize::Name("preview") & self.preview
                & Serialize::Name("angle") & self.angle
                & Serialize::Name("duration") & self.duration
                & Serialize::Name("isBroken") & self.isBroken;
    }

    // The file name without its folder.
    Types::String const* name = nullptr;
    Media::File const* file = nullptr;
    // The thumbnail the wizard shows.
    Types::Image const* preview = nullptr;
    // Degrees; the wizard turns in quarters, so 0, 90, 180 or 270.
    int angle = 0;
    // Milliseconds; kept through archives and copies, while the show's timing comes from the
    // slideshow's durations.
    long long duration = 0;
    // The file failed to open or holds no still picture.
    bool isBroken = false;
};

} // namespace Slideshow
