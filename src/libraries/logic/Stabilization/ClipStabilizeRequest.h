#pragma once

#include "Timeline/Clip.h"

#include "Message/Types/Messages.h"

namespace Stabilization {

// The stabilize switch of the target clip: true asks for its file to be stabilized, false for
// the clip to go back to its unstabilized source file.
struct ClipStabilizeRequest : ::Message::Types::Message<Timeline::Clip>
{
    bool stabilize = false;
};

} // namespace Stabilization
