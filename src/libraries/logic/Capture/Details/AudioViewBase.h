#pragma once

#include "Capture/Audio.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Capture {
namespace Details {

// The view's callbacks renamed audioAdded, audioRemoved, audioChanged.
class AudioViewBase : public ::Message::View<Capture::Audio>
{
    MESSAGE_VIEW_BASE_MEMBERS(audio, Capture::Audio)
};

} // namespace Details
} // namespace Capture

MESSAGE_EXTERN_RECORD_TEMPLATES(Capture::Audio)
