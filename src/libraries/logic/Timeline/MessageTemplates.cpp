// The one copy of the message framework's templates over this domain's records.
#include "Timeline/Details/ClipViewBase.h"
#include "Timeline/Details/ObjectViewBase.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Timeline::Clip)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Timeline::Object)
