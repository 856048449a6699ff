/*
 * Puts an effect's own kind ids back after a read brought in others, logging both pairs; a plain
 * record answers 0 as its type.
 */
#include "Effect/Object.h"

#include <glog/logging.h>

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Effect::Object")

QString const Object::mimeType = QStringLiteral("x-application/EffectObject-serialized");

int Object::type() const
{
    return 0;
}

void Object::restoreKindIds(std::uint32_t kindId, std::uint32_t groupId)
{
    if (id == kindId && uniqueId == groupId)
        return;
    // Logged before the assignments, while id and uniqueId still hold the values that were read.
    LOG(WARNING) << "Effect::Object: " << GetNameInArchive() << " \"" << tag << "\" read with type id " << id
                 << " and group id " << uniqueId << ", keeps its own ids " << kindId << " and " << groupId;
    id = kindId;
    uniqueId = groupId;
}

} // namespace Effect
