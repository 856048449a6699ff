#pragma once

#include "Timeline/KeptOrder.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

// The transitions of a document's video track by the starts of their clips, in one list read
// once, so that placing thousands of clips finds what overlaps each start without a tree of
// the track or a look at the document per clip.
class VideoTrackShifts
{
public:
    // Empty for a null document. With `keptOrder`, the clips are put in order starting from the
    // order it kept from the last list of the same clips, and it keeps theirs.
    explicit VideoTrackShifts(Timeline::Object const* document,
                              KeptOrder<Timeline::Clip const*>* keptOrder = nullptr);

    // The transition of the video clip that starts latest before `start` (of those that start
    // at the same time, the one the document lists last); 0 when none starts before it.
    long long shiftAt(long long start) const;
    // What `shiftAt` gives for the start of the video clip at `place` in the document's list of
    // clips, without a search: a walk over the clips in the document's order, which is not the
    // timeline's, asks in no order the last look can help with.
    long long shiftOfVideoClip(std::size_t place) const;

private:
    // Start and transition of each clip of the video track, by start and, among equal starts,
    // in the document's order.
    std::vector<std::pair<long long, long long>> starts;
    // By place in the document's list of clips: the shift at each video clip's start (0 beside
    // the video track).
    std::vector<long long> videoClipShifts;
    // The place in `starts` that the last look found; GUI thread, like the scene that looks.
    mutable std::size_t lastFound = 0;
};
