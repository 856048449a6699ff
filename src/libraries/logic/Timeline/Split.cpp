/*
 * Cuts a clip in two by shortening its timing in place and giving a copied clip the remainder.
 */
#include "Timeline/Split.h"

#include "Timeline/Clip.h"
#include "Timeline/ClipCopy.h"
#include "Timeline/Object.h"

namespace Timeline {

Clip const* singleSplit(Object* content, Clip const* clip, long long offset)
{
    ClipTiming* const timing = content->timingOf(clip);
    if (timing == nullptr || offset < Clip::MIN_DURATION || timing->duration - offset < Clip::MIN_DURATION)
        return clip;
    // Taken before the first part is shortened: a clip at 1000 lasting 5000, cut at 2000, keeps
    // 2000, and the copy starts at 3000 and lasts 3000.
    ClipTiming const whole(*timing);

    Clip* const second = copyWithOwnParts(*clip);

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
