#pragma once

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

namespace Overlay {
class Preset;
} // namespace Overlay

namespace Timeline {

// Asks for a title clip of a preset.
struct TitleAddRequest : ::Message::Types::Message<Timeline::Object>
{
    Overlay::Preset const* preset = nullptr;
    long long position = 0;
    long long duration = Clip::DEFAULT_OVERLAY_CLIP_DURATION;
    // A TrackType value.
    int track = TitleTrack;
};

} // namespace Timeline
