// The one copy of the message framework's templates over this domain's records.
#include "Device/Details/OutputViewBase.h"
#include "Device/DisplayOverlayImageRequest.h"

#include "Media/Video.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Device::Output<Media::Video>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Device::Output<Media::Audio>)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Device::DisplayOverlayImageRequest)
