#pragma once

#include "Media/Audio.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

namespace BeatDetection {

// Continues a suspended analysis of the target audio.
struct ResumeRequest : ::Message::Types::Message<Media::Audio>
{
};

} // namespace BeatDetection

MESSAGE_EXTERN_MESSAGE_TEMPLATES(BeatDetection::ResumeRequest)
