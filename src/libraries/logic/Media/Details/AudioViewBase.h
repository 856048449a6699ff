#pragma once

#include "Media/Audio.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Media {
namespace Details {

// A view of audio formats whose callbacks carry the prefix "audio", so that one class can
// also view other record types.
class AudioViewBase : public ::Message::View<Media::Audio>
{
    MESSAGE_VIEW_BASE_MEMBERS(audio, Media::Audio)
};

} // namespace Details
} // namespace Media

MESSAGE_EXTERN_RECORD_TEMPLATES(Media::Audio)
