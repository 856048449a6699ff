#pragma once

#include "Media/Source.h"

#include "Message/Types/Messages.h"
#include "Types/Image.h"

namespace Media {
namespace Details {

// The preview of the target source record: a new image that the receiving generator owns, or
// null.
template <class T>
struct PreviewGenerateNotification : ::Message::Types::Message<Media::Source<T>>
{
    Types::Image* image = nullptr;
};

} // namespace Details
} // namespace Media
