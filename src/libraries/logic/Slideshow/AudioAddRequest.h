#pragma once

#include "Slideshow/Object.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

namespace Types {
class String;
} // namespace Types

namespace Slideshow {

// Asks the owner of the addressed slideshow to add a music file as a track.
struct AudioAddRequest : ::Message::Types::Message<Slideshow::Object>
{
    // Lives only while the request is delivered; a receiver copies the text.
    Types::String const* path = nullptr;
    // The index in `audios` the new track takes; negative appends.
    int position = -1;
};

} // namespace Slideshow

MESSAGE_EXTERN_MESSAGE_TEMPLATES(Slideshow::AudioAddRequest)
