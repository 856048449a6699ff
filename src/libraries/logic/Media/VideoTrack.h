#pragma once

#include "Media/File.h"
#include "Media/Video.h"

namespace Media {

// A video stream of a file. It is its own video format record too (frame size, frame rate,
// display aspect ratio), so a decoded stream can be requested for the track itself.
class File::Track::Video
    : public File::Track
    , public Media::Video
{
public:
    SERIALIZE_CREATABLE_RECORD(Video);

    // The format part comes first; the two parts stand side by side with the track's one id.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Media::Video>(self)
                & Serialize::ISerializable::BaseSerializer<File::Track>(self)
                & Serialize::Name("isImage") & self.isImage;
    }

    // The stream is a still image.
    bool isImage = false;
};

} // namespace Media
