/*
 * Defines the static mime type and the serialization record of the stock media entry.
 */
#include "Import/Object.h"

namespace Import {

QString const Object::mimeType = QStringLiteral("x-application/ImportObject-serialized");

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Import::Object")

} // namespace Import
