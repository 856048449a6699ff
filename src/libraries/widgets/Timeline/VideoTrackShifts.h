#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Timeline {
class Object;
} // namespace Timeline

// The transitions of a document's video track by the starts of their clips, in one list read
// once, so that placing thousands of clips finds what overlaps each start without a tree of
// the track or a look at the document per clip.
class VideoTrackShifts
{
public:
    // Empty for a null document.
    explicit VideoTrackShifts(Timeline::Object const* document);

    // The transition of the video clip that starts latest before `start` (of those that start
    // at the same time, the one the document lists last); 0 when none starts before it.
    long long shiftAt(long long start) const;

private:
    // Start and transition of each clip of the video track, by start and, among equal starts,
    // in the document's order.
    std::vector<std::pair<long long, long long>> starts;
    // The place in `starts` that the last look found; GUI thread, like the scene that looks.
    mutable std::size_t lastFound = 0;
};
