// The one copy of the message framework's templates over this domain's records.
#include "Media/Details/AudioViewBase.h"
#include "Media/Details/FileViewBase.h"
#include "Media/Details/VideoViewBase.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Media::Audio)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Media::File)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Media::Video)
