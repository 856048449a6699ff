#include "Timeline/Clip.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Media/File.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <algorithm>

namespace Timeline {

SERIALIZE_DEFINE_CREATABLE_RECORD(Clip, "Timeline::Clip")

Clip& Clip::removeEffect(Effect::Object const* effect)
{
    effects.erase(std::remove(effects.begin(), effects.end(), effect), effects.end());
    return *this;
}

} // namespace Timeline
