#pragma once

#include "Timeline/Object.h"

#include "Message/Types/Messages.h"

#include <map>

namespace Timeline {

// Cuts clips: each clip with its cut offset from the clip's start.
struct SplitRequest : ::Message::Types::Message<Timeline::Object>
{
    std::map<Clip const*, long long> splits;
};

} // namespace Timeline
