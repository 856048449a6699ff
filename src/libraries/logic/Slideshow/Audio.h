#pragma once

#include "serialize/Record.h"

namespace Media {
class File;
} // namespace Media

namespace Types {
class String;
} // namespace Types

namespace Slideshow {

// One music track of a slideshow and the part of it that plays. Times in milliseconds.
class Audio : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Audio);

    // `sourceDuration` and `volume` are run-time values and never stored.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("name") & self.name
                & Serialize::Name("file") & self.file
                & Serialize::Name("startPosition") & self.startPosition
                & Serialize::Name("endPosition") & self.endPosition
                & Serialize::Name("isBroken") & self.isBroken;
    }

    // Keeps the used part inside the file: 0 <= startPosition <= endPosition <= sourceDuration.
    void clampPositions();

    // The file name without its folder.
    Types::String const* name = nullptr;
    Media::File const* file = nullptr;
    // The file's length, taken when it opens.
    long long sourceDuration = 0;
    long long startPosition = 0;
    // Set to the file's length when it opens.
    long long endPosition = 0;
    // Percent, handed to the music clip.
    int volume = 100;
    // The file failed to open.
    bool isBroken = false;
};

} // namespace Slideshow
