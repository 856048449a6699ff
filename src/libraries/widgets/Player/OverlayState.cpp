/*
 * Splits a title preset into a part without elements and a numbered map of them, and joins the two
 * again.
 */
#include "Player/OverlayState.h"

#include <algorithm>

OverlayState OverlayState::of(Overlay::Preset const& preset, long long duration)
{
    OverlayState state;
    state.preset = preset;
    state.preset.items.clear();
    state.duration = duration;
    int index = 0;
    // The index is raised before each insert, so two elements get the keys 1 and 2.
    for (Overlay::Item const& item : preset.items)
        state.items.emplace(++index, item);
    return state;
}

Overlay::Preset OverlayState::assembled() const
{
    Overlay::Preset result = preset;
    result.items.clear();
    for (auto const& entry : items)
        result.items.push_back(entry.second);
    return result;
}

bool OverlayState::sameKinds(OverlayState const& other) const
{
    // With both end iterators given, std::equal also compares the lengths.
    return std::equal(items.begin(), items.end(), other.items.begin(), other.items.end(),
                      [](auto const& a, auto const& b) { return a.first == b.first && a.second.type == b.second.type; });
}

bool operator==(OverlayState const& a, OverlayState const& b)
{
    return &a == &b || (a.preset == b.preset && a.items == b.items);
}
