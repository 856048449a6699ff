#pragma once

#include "Media/Video.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Media {
namespace Details {

// A view of video formats whose callbacks carry the prefix "video", so that one class can
// also view other record types.
class VideoViewBase : public ::Message::View<Media::Video>
{
    MESSAGE_VIEW_BASE_MEMBERS(video, Media::Video)
};

} // namespace Details
} // namespace Media

MESSAGE_EXTERN_RECORD_TEMPLATES(Media::Video)
