/*
 * Frees the composition a media file was read with, taking its parts before the composition whose
 * lists name them, and spares the formats the file itself holds as tracks.
 */
#include "State/FileParts.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Media/AudioTrack.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"

#include <algorithm>

namespace State {

void dropReadComposition(Media::File& file)
{
    Composition::Object const* const composition = file.composition;
    if (composition == nullptr)
        return;
    // Detached before anything is deleted, so the file is never left pointing at freed memory and
    // a second call returns early.
    file.composition = nullptr;
    for (Composition::Marker const* marker : composition->markers)
        delete marker;
    for (Composition::Range const* range : composition->ranges)
        delete range;
    for (Media::Video const* video : composition->videos)
    {
        if (std::find(file.videoTracks.begin(), file.videoTracks.end(), video) == file.videoTracks.end())
            delete video;
    }
    for (Media::Audio const* audio : composition->audios)
    {
        if (std::find(file.audioTracks.begin(), file.audioTracks.end(), audio) == file.audioTracks.end())
            delete audio;
    }
    delete composition;
}

} // namespace State
