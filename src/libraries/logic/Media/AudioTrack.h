#pragma once

#include "Media/Audio.h"
#include "Media/File.h"

namespace Media {

// An audio stream of a file, which is also its own audio format record (channel layout,
// sample rate, sample format).
class File::Track::Audio
    : public File::Track
    , public Media::Audio
{
public:
    SERIALIZE_CREATABLE_RECORD(Audio);

    // The format part comes first; the two parts stand side by side with the track's one id.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Media::Audio>(self)
                & Serialize::ISerializable::BaseSerializer<File::Track>(self);
    }
};

} // namespace Media
