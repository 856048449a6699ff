#include "Timeline/Split.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "serialize/Cloner.h"

namespace Timeline {

Clip const* singleSplit(Object* content, Clip const* clip, long long offset)
{
    ClipTiming* const timing = content->timingOf(clip);
    if (timing == nullptr || offset < Clip::MIN_DURATION || timing->duration - offset < Clip::MIN_DURATION)
        return clip;
    ClipTiming const whole(*timing);

    auto* const second = new Clip(*clip);
    Serialize::Cloner cloner;
    second->transition = cloner.clone(clip->transition);
    second->overlay = cloner.clone(clip->overlay);
    second->rhythm = cloner.clone(clip->rhythm);
    for (Effect::Object const*& effect : second->effects)
        effect = cloner.clone(effect);

    timing->duration = offset;
    timing->transitionDuration = 0;
    timing->fadeOutDuraion = 0;

    ClipTiming& rest = content->clips[second];
    rest = whole;
    rest.timestamp = whole.timestamp + offset;
    rest.sourcePosition = whole.sourcePosition + offset;
    rest.duration = whole.duration - offset;
    rest.fadeInDuraion = 0;
    return second;
}

} // namespace Timeline
