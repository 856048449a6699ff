/*
 * Defines the common transition record and its MIME type, and gives a kind its own id back when
 * the archive brought another.
 */
#include "Transition/Object.h"

#include <glog/logging.h>

namespace Transition {

QString const Object::mimeType = QStringLiteral("x-application/TransitionObject-serialized");

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Transition::Object")

void Object::restoreKindId(std::uint32_t kindId)
{
    if (id == kindId)
        return;
    // Logged before the assignment, while id still holds the stranger value.
    LOG(WARNING) << "Transition::Object: " << GetNameInArchive() << " \"" << tag << "\" read with type id " << id
                 << ", keeps its own id " << kindId;
    id = kindId;
}

} // namespace Transition
