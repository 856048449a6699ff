#pragma once

#include "Media/Audio.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

namespace BeatDetection {

// Suspends the running analysis of the target audio.
struct PauseRequest : ::Message::Types::Message<Media::Audio>
{
};

} // namespace BeatDetection

MESSAGE_EXTERN_MESSAGE_TEMPLATES(BeatDetection::PauseRequest)
