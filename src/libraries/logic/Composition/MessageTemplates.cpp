// The one copy of the message framework's templates over this domain's records.
#include "Composition/Details/MarkerViewBase.h"
#include "Composition/Details/ObjectViewBase.h"
#include "Composition/Details/RangeViewBase.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Composition::Marker)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Composition::Object)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Composition::Range)
