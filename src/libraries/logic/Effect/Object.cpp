#include "Effect/Object.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Effect::Object")

int Object::type() const
{
    return 0;
}

} // namespace Effect
