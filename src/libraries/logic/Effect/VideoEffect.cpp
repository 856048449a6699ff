/*
 * Reports type 0, the value for picture effects, on behalf of the kinds derived from it.
 */
#include "Effect/VideoEffect.h"

namespace Effect {

SERIALIZE_DEFINE_RECORD(VideoEffect, "Effect::VideoEffect")

int VideoEffect::type() const
{
    return 0;
}

} // namespace Effect
