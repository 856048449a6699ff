#pragma once

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Types {
class String;
} // namespace Types

namespace Timeline {

// Asks for a clip of a just-recorded file on a given track and line.
struct ClipAddRequest : ::Message::Types::Message<Timeline::Object>
{
    Types::String const* path = nullptr;
    // A TrackType value.
    int track = MusicTrack;
    int trackLevel = 0;
    long long position = 0;
    // A Clip::Type value.
    int type = Clip::AudioClip;
    // Select the new clips.
    bool select = false;
};

} // namespace Timeline
