// The one copy of the message framework's templates over this domain's records.
#include "Stream/Details/ObjectViewBase.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Stream::Object<Media::Audio, Zanvel::Proc::IStreamAudio>)
