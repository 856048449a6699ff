#pragma once

#include "Playback/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Playback {
namespace Details {

// The playback view base: the view's callbacks renamed playbackAdded, playbackRemoved,
// playbackChanged.
class ObjectViewBase : public ::Message::View<Playback::Object>
{
    MESSAGE_VIEW_BASE_MEMBERS(playback, Playback::Object)
};

} // namespace Details
} // namespace Playback

MESSAGE_EXTERN_RECORD_TEMPLATES(Playback::Object)
