#pragma once

#include "Media/Audio.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

namespace BeatDetection {

// Stops the detection of the target audio.
struct CancelRequest : ::Message::Types::Message<Media::Audio>
{
};

} // namespace BeatDetection

MESSAGE_EXTERN_MESSAGE_TEMPLATES(BeatDetection::CancelRequest)
