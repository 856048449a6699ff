// The one copy of the message framework's templates over this domain's records.
#include "Playback/Details/ObjectViewBase.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Playback::Object)
