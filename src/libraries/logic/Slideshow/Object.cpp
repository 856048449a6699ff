/*
 * Edits a slideshow's slide list and derives its durations from the lists and settings.
 */
#include "Slideshow/Object.h"

#include "Slideshow/Audio.h"
#include "Slideshow/Slide.h"

#include <algorithm>

namespace Slideshow {

namespace {

constexpr long long SLIDESHOW_SHORTEST_DURATION = 10;

} // namespace

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Slideshow::Object")

void Object::removeSlide(Slide const* slide)
{
    slides.erase(std::remove(slides.begin(), slides.end(), slide), slides.end());
}

void Object::applyDurationRules()
{
    // Raised first, because the transition's upper bound depends on it. With a default of 15 the
    // transition is capped at 5 and then lifted to 10, so the lower bound wins.
    slideDefaultDuration = std::max(slideDefaultDuration, SLIDESHOW_SHORTEST_DURATION);
    transitionMaxDuration = std::max(SLIDESHOW_SHORTEST_DURATION,
                                     std::min(transitionMaxDuration, slideDefaultDuration - SLIDESHOW_SHORTEST_DURATION));
    slideMinDuration = std::max(slideMinDuration, SLIDESHOW_SHORTEST_DURATION);
    long long const shown = std::count_if(slides.begin(), slides.end(),
                                          [](Slide const* slide) { return slide && !slide->isBroken; });
    // Three unbroken slides of 4000 with a transition of 2000 give 13000 with a pack and 12000
    // without.
    slideshowDuration = slideDefaultDuration * shown
                        + (transitionPack != Transition::NoTransitions ? transitionMaxDuration / 2 : 0);
}

void Object::applyAudioTotal()
{
    // Starts from zero, so that repeated calls do not add up.
    audioTotalDuration = 0;
    for (Audio const* audio : audios)
    {
        if (audio && !audio->isBroken)
            audioTotalDuration += audio->endPosition - audio->startPosition;
    }
}

} // namespace Slideshow
