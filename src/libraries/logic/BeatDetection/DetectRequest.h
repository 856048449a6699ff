#pragma once

#include "Media/Audio.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

namespace BeatDetection {

// Asks for the beats of the target audio; the answers are DetectionNotifications to it.
struct DetectRequest : ::Message::Types::Message<Media::Audio>
{
};

} // namespace BeatDetection

MESSAGE_EXTERN_MESSAGE_TEMPLATES(BeatDetection::DetectRequest)
