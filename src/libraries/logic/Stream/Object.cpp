/*
 * Names the video and audio stream records for archives and registers a creator under each name
 * during static initialization.
 */
#include "Stream/Object.h"

#include "serialize/Registrator.h"

namespace Stream {

using VideoObject = Object<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioObject = Object<Media::Audio, Zanvel::Proc::IStreamAudio>;

// Both names are specialized before the registrators below, whose initializers call them.
template <>
char const* VideoObject::NameInArchive()
{
    return "StreamObjectVideo";
}

template <>
char const* AudioObject::NameInArchive()
{
    return "StreamObjectAudio";
}

namespace {

::Serialize::Registrator const videoRegistrator(VideoObject::NameInArchive(), new VideoObject::Creator);
::Serialize::Registrator const audioRegistrator(AudioObject::NameInArchive(), new AudioObject::Creator);

} // namespace

} // namespace Stream
