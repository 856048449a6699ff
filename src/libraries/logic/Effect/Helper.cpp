#include "Effect/Helper.h"

#include <algorithm>

namespace Effect {

Helper::Helper()
    : Message::Details::Agent("Effect::Helper")
{
    subscribe(nullptr);
}

void Helper::notify(Details::RemoveAllPiPEffectsRequest const& request)
{
    removeKinds(request.list, {12, 13, 14, 16});
}

void Helper::notify(Details::RemoveAllIndependendEffectsRequest const& request)
{
    removeKinds(request.list, {1, 23, 35});
}

void Helper::removeKinds(std::deque<Effect::Object const*>* list, std::set<std::uint32_t> const& kinds)
{
    if (list == nullptr)
        return;
    auto const isRemoved = [&kinds](Effect::Object const* effect) {
        return effect != nullptr && kinds.count(effect->id) != 0;
    };
    list->erase(std::remove_if(list->begin(), list->end(), isRemoved), list->end());
}

} // namespace Effect
