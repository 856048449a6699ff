#pragma once

#include "Composition/Range.h"

#include "Message/Types/Messages.h"

#include <set>

namespace Composition {

// Asks for a still picture of the clip of the target range at `time` (ms from the start of
// the clip's stream), without the clip's effects whose uniqueId is in `effectGroups`. With
// `useOutputResizeMode` the clip is fitted as the output format says, else stretched.
// Like every message about a range it also reaches the subscribers of the range's parent.
struct RangeSnapshotRequest : ::Message::Types::Message<Range>
{
    long long time = 0;
    std::set<unsigned int> effectGroups;
    bool useOutputResizeMode = false;
};

} // namespace Composition
