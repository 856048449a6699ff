#include "Effect/Transpose.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Transpose, "Effect::Transpose")

Transpose::Transpose()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_transpose";
}

} // namespace Effect
