#pragma once

#include "Media/Video.h"

#include "Message/Types/Messages.h"

#include <set>

namespace Composition {

class Range;

// Asks for a still picture of the composition whose output video is the target, at `time`
// (ms of composition time), read at `level` of the video engine's chain, with the pieces of
// `ranges` left out. Answered with a SnapshotNotification inside its delivery.
struct CompositionSnapshotRequest : ::Message::Types::Message<Media::Video>
{
    // The point of the video engine's chain that is read. Senders may pass any int, so the
    // type holds every int value.
    enum Level : int
    {
        Base = 0,   // every level but the overlay clips
        Clips = 1,  // all clips, the overlay clips blended over the base
        Titles = 2, // the clips with the titles drawn
        Output = 3, // the complete output; also any other value
    };

    long long time = 0;
    Level level = Output;
    std::set<Range const*> ranges;
};

} // namespace Composition
