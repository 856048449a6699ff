#pragma once

#include "Media/File.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Media {
namespace Details {

// A view of media file records whose callbacks carry the prefix "file".
class FileViewBase : public ::Message::View<Media::File>
{
    MESSAGE_VIEW_BASE_MEMBERS(file, Media::File)
};

} // namespace Details
} // namespace Media

MESSAGE_EXTERN_RECORD_TEMPLATES(Media::File)
