#include "Timeline/ClipCopy.h"

#include "Timeline/Clip.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "serialize/Cloner.h"

namespace Timeline {

Clip* copyWithOwnParts(Clip const& clip)
{
    auto* const copy = new Clip(clip);
    Serialize::Cloner cloner;
    copy->transition = cloner.clone(clip.transition);
    copy->overlay = cloner.clone(clip.overlay);
    copy->rhythm = cloner.clone(clip.rhythm);
    for (Effect::Object const*& effect : copy->effects)
        effect = cloner.clone(effect);
    return copy;
}

} // namespace Timeline
