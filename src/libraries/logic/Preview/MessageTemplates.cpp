// The one copy of the message framework's templates over the preview records.
#include "Preview/Details/ObjectViewBase.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Preview::Object<Transition::Object>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Preview::Object<Overlay::Preset>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Preview::Object<Effect::Object>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Preview::Object<Import::Object>)
