// The one copy of the message framework's templates over this domain's records.
#include "Composition/Details/MarkerViewBase.h"
#include "Composition/Details/ObjectViewBase.h"
#include "Composition/Details/RangeViewBase.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Composition::Marker)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Composition::Object)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Composition::Range)

#include "Composition/RangeLinks.h"
#include "Composition/Range.h"
#include "Media/Source.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/Image.h"

COMPOSITION_RANGE_LINK_TEMPLATES()
