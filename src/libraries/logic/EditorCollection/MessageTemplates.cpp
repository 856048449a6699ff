// The one copy of the message framework's templates over the collection containers.
#include "EditorCollection/Details/ContainerViewBase.h"

#include "Import/Object.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(EditorCollection::Container<Import::Object>)
