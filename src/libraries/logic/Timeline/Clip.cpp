/*
 * Edits and compares clip records by the pointers they hold, so an equal copy of an effect counts
 * as a different one.
 */
#include "Timeline/Clip.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Media/File.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <algorithm>
#include <tuple>

namespace Timeline {

SERIALIZE_DEFINE_CREATABLE_RECORD(Clip, "Timeline::Clip")

Clip& Clip::removeEffect(Effect::Object const* effect)
{
    // std::remove moves the kept effects forward in their order; erase then drops the leftover
    // tail.
    effects.erase(std::remove(effects.begin(), effects.end(), effect), effects.end());
    return *this;
}

bool Clip::sameButPicture(Clip const& other) const
{
    auto const rest = [](Clip const& clip) {
        // A new field of Clip counts in the comparison only once it is listed here.
        return std::tie(clip.timeline, clip.type, clip.name, clip.overlay, clip.file, clip.pathOriginal,
                        clip.pathStabilized, clip.volume, clip.transition, clip.range, clip.rhythm, clip.broken,
                        clip.unlimitedDuration, clip.sourceDuration, clip.effects);
    };
    return rest(*this) == rest(other);
}

} // namespace Timeline
