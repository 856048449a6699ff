#include "Import/Object.h"

namespace Import {

char const* const Object::mimeType = "x-application/ImportObject-serialized";

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Import::Object")

} // namespace Import
