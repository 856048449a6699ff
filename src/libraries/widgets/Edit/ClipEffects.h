#pragma once

#include "Effect/Object.h"

#include <cstdint>
#include <initializer_list>

namespace Timeline {
class Clip;
} // namespace Timeline

// How the tools find the effects of a clip by kind (the effect's id) and copy them.
namespace ClipEffects {

// The last effect of the kind in the clip's list, null when there is none.
Effect::Object const* last(Timeline::Clip const* clip, std::uint32_t kind);
// The first effect of the kind, null when there is none.
Effect::Object const* first(Timeline::Clip const* clip, std::uint32_t kind);
// Whether the clip holds an effect of any of the kinds.
bool holdsAny(Timeline::Clip const* clip, std::initializer_list<std::uint32_t> kinds);

// The last or first effect of the kind as its class, null when there is none or it is of
// another class.
template <class T>
T const* lastOf(Timeline::Clip const* clip)
{
    return dynamic_cast<T const*>(last(clip, T::ID));
}

template <class T>
T const* firstOf(Timeline::Clip const* clip)
{
    return dynamic_cast<T const*>(first(clip, T::ID));
}

// A copy owned by the caller, null for null. The kinds the tools copy hold plain values only, so
// their copy constructors make the deep copy that a trip through the archive would.
template <class T>
T* clone(T const* effect)
{
    return effect != nullptr ? new T(*effect) : nullptr;
}

} // namespace ClipEffects
