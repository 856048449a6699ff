/*
 * Searches a clip's effect list by effect id, from the back or from the front. Null entries are
 * passed over, and a null clip gives the same answer as a clip without the kind. The pointer
 * returned is the list's own entry, not a copy, so the caller must not delete it.
 */
#include "Edit/ClipEffects.h"

#include "Effect/Object.h"
#include "Timeline/Clip.h"

#include <algorithm>

namespace ClipEffects {

namespace {

bool isOfKind(Effect::Object const* effect, std::uint32_t kind)
{
    return effect != nullptr && effect->id == kind;
}

} // namespace

Effect::Object const* last(Timeline::Clip const* clip, std::uint32_t kind)
{
    if (clip == nullptr)
        return nullptr;
    auto const found = std::find_if(clip->effects.rbegin(), clip->effects.rend(),
                                    [kind](Effect::Object const* effect) { return isOfKind(effect, kind); });
    return found != clip->effects.rend() ? *found : nullptr;
}

Effect::Object const* first(Timeline::Clip const* clip, std::uint32_t kind)
{
    if (clip == nullptr)
        return nullptr;
    auto const found = std::find_if(clip->effects.begin(), clip->effects.end(),
                                    [kind](Effect::Object const* effect) { return isOfKind(effect, kind); });
    return found != clip->effects.end() ? *found : nullptr;
}

// Built on last, so a null clip gives false, as does an empty list of kinds.
bool holdsAny(Timeline::Clip const* clip, std::initializer_list<std::uint32_t> kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [clip](std::uint32_t kind) { return last(clip, kind) != nullptr; });
}

} // namespace ClipEffects
