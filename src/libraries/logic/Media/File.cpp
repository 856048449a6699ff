/*
 * Defines the file and track records as creatable under the given names, and resets a file by
 * assigning a freshly built one.
 */
#include "Media/File.h"

#include "Composition/Object.h"
#include "Media/AudioTrack.h"
#include "Media/VideoTrack.h"

namespace Media {

SERIALIZE_DEFINE_CREATABLE_RECORD(File, "File")
SERIALIZE_DEFINE_CREATABLE_RECORD(File::Track, "Track")
SERIALIZE_DEFINE_CREATABLE_RECORD(File::Track::Video, "VideoTrack")
SERIALIZE_DEFINE_CREATABLE_RECORD(File::Track::Audio, "AudioTrack")

File& File::toDefaults()
{
    return *this = File();
}

} // namespace Media
