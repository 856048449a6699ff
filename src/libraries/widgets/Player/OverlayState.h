#pragma once

#include "Title/Preset.h"

#include <map>

// What the title panel last loaded into its editors or applied to the clip: the clip's preset
// without its elements, the clip's duration and the elements by their place in the preset
// (counted from 1).
struct OverlayState
{
    // The state of a preset and a duration.
    static OverlayState of(Overlay::Preset const& preset, long long duration);

    // The preset with the elements appended in order.
    Overlay::Preset assembled() const;
    // Whether the other state holds as many elements with the same types at the same places.
    bool sameKinds(OverlayState const& other) const;

    Overlay::Preset preset;
    long long duration = 0;
    std::map<int, Overlay::Item> items;
};

// The same preset and elements; the durations take no part.
bool operator==(OverlayState const& a, OverlayState const& b);
