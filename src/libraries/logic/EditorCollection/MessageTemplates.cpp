// The one copy of the message framework's templates over the collection containers.
#include "EditorCollection/Details/ContainerViewBase.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(EditorCollection::Container<Transition::Object>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(EditorCollection::Container<Overlay::Preset>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(EditorCollection::Container<Effect::Object>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(EditorCollection::Container<Import::Object>)
