/*
 * Gives clips parts that no other clip shares, while copying one clip or across a whole document.
 */
#include "Timeline/ClipCopy.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "serialize/Cloner.h"

#include <set>

namespace Timeline {

namespace {

using Named = std::set<Serialize::ISerializable const*>;

// Keeps the part the first time it is named, and makes a copy of it every later time.
template <class Part>
void ownPart(Part const*& part, Named& named)
{
    // The insertion reports false for a part already in the set: if clips A, B and C name one
    // transition, A keeps it and B and C each get a clone.
    if (part == nullptr || named.insert(part).second)
        return;
    part = Serialize::Cloner().clone(part);
}

} // namespace

Clip* copyWithOwnParts(Clip const& clip)
{
    // The copy still shares the original's parts until they are replaced below.
    auto* const copy = new Clip(clip);
    Serialize::Cloner cloner;
    copy->transition = cloner.clone(clip.transition);
    copy->overlay = cloner.clone(clip.overlay);
    copy->rhythm = cloner.clone(clip.rhythm);
    for (Effect::Object const*& effect : copy->effects)
        effect = cloner.clone(effect);
    return copy;
}

void ownSharedParts(Object& timeline)
{
    Named named;
    for (auto const& entry : timeline.clips)
    {
        if (entry.first == nullptr)
            continue;
        // The map is ordered by the clip's address, so changing the clip's fields leaves the order
        // intact.
        auto& clip = const_cast<Clip&>(*entry.first);
        ownPart(clip.transition, named);
        ownPart(clip.overlay, named);
        ownPart(clip.rhythm, named);
        for (Effect::Object const*& effect : clip.effects)
            ownPart(effect, named);
    }
}

} // namespace Timeline
