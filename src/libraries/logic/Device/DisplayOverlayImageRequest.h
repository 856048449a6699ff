#pragma once

#include "Media/Video.h"

#include "Message/Types/Messages.h"

class QPixmap;

namespace Device {

// Asks the output devices to lay a picture over the video; a null image removes it.
struct DisplayOverlayImageRequest : ::Message::Types::Message<Media::Video>
{
    // Not owned; valid only while the request is delivered.
    QPixmap const* image = nullptr;
};

} // namespace Device
