#pragma once

// Lays out the large project on the window's timeline: each photo and each clip (with its sound)
// one after the other on the main track, photos shown for their short time; one edit.

#include "Timeline/View.h"

namespace Bench {

class LargeProjectLayout : public Timeline::View
{
public:
    LargeProjectLayout();

    // Puts the clips of the video track of `timeline` end to end, by their present order, each
    // photo shown for `photoMs`; the project's length in milliseconds.
    long long layOut(Timeline::Object const* timeline, long long photoMs);
};

// The clips of `timeline` on `track`.
std::size_t clipsOnTrack(Timeline::Object const& timeline, int track);

} // namespace Bench
