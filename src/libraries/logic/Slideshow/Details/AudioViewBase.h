#pragma once

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"
#include "Slideshow/Audio.h"

namespace Slideshow {
namespace Details {

// The view's callbacks renamed audioAdded, audioRemoved, audioChanged, so that one class can hold
// views of slideshows, slides and music side by side.
class AudioViewBase : public ::Message::View<Slideshow::Audio>
{
    MESSAGE_VIEW_BASE_MEMBERS(audio, Slideshow::Audio)
};

} // namespace Details
} // namespace Slideshow

MESSAGE_EXTERN_RECORD_TEMPLATES(Slideshow::Audio)
