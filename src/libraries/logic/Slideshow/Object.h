#pragma once

#include "Transition/TransitionsPack.h"

#include "serialize/Record.h"

#include <deque>

namespace Slideshow {

class Audio;
class Slide;

// One slideshow of the easy-mode wizard: its slides and music in order, the slide and
// transition timing, the transition pack and whether slides are cut to the beats. It lists
// slides and music by pointer and never creates, edits or deletes them. Times in milliseconds.
class Object : public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Object);

    // The two totals are computed by the controller and never stored.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("slides") & self.slides
                & Serialize::Name("audios") & self.audios
                & Serialize::Name("slideDefaultDuration") & self.slideDefaultDuration
                & Serialize::Name("slideMinDuration") & self.slideMinDuration
                & Serialize::Name("transitionMaxDuration") & self.transitionMaxDuration
                & Serialize::Name("transitionPack") & self.transitionPack
                & Serialize::Name("adjustSlidesToBeats") & self.adjustSlidesToBeats;
    }

    // Removes every entry of the slide, keeping the order of the others; the slide is not
    // deleted.
    void removeSlide(Slide const* slide);

    // Brings the durations into their bounds and recomputes `slideshowDuration`: the default
    // and the minimum are at least 10, a transition fits into a slide less 10 ms (and is at
    // least 10), and the total counts every slide that is not broken once per entry, plus half
    // a transition when a pack is chosen.
    void applyDurationRules();
    // Recomputes `audioTotalDuration`, the used parts of the music that is not broken.
    void applyAudioTotal();

    std::deque<Slide const*> slides;
    std::deque<Audio const*> audios;
    // How long each slide shows when slides are not cut to the beats.
    long long slideDefaultDuration = 4000;
    // The shortest slide when slides are cut to the beats.
    long long slideMinDuration = 2000;
    long long transitionMaxDuration = 2000;
    long long slideshowDuration = 0;
    long long audioTotalDuration = 0;
    Transition::TransitionsPack transitionPack = Transition::NoTransitions;
    bool adjustSlidesToBeats = true;
};

} // namespace Slideshow
