#pragma once

#include "Message/Types/Messages.h"

class QPixmap;

namespace Media {
class Video;
} // namespace Media

namespace Device {

// Lays a picture over the video picture, centred; a null image removes the overlay. The
// image is the sender's and valid only while the request is delivered.
struct DisplayOverlayImageRequest : ::Message::Types::Message<Media::Video>
{
    QPixmap const* image = nullptr;
};

} // namespace Device
