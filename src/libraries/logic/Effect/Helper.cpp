/*
 * Edits and orders the effect lists that other agents send in requests. Each request carries a
 * pointer to a list that is changed in place, so the sender finds the result in its own list; a
 * null pointer is ignored. Adding looks at the effect's group, while removing and sorting look at
 * its kind id.
 */
#include "Effect/Helper.h"

#include "Effect/PictureInPicture.h"

#include <algorithm>

namespace Effect {

Helper::Helper()
    : Message::Details::Agent("Effect::Helper")
    , firstIds{1, 23}
    , lastIds{12, 13, 14, 15, 16}
{
    // Comes last, when both id sets are already built, because sort requests read them.
    subscribe(nullptr);
}

void Helper::notify(Details::AddDefaultPiPEffectRequest const& request)
{
    if (request.list == nullptr || holdsTwoTrackKind(*request.list))
        return;
    // Offset 0.5, 0.0 with scale 0.5 covers 0.5 to 1.0 across and 0.0 to 0.5 down.
    auto* const inset = new PictureInPicture;
    inset->offsetX = 0.5;
    inset->offsetY = 0.0;
    inset->scaleX = 0.5;
    inset->scaleY = 0.5;
    request.list->push_back(inset);
}

void Helper::notify(Details::RemoveAllPiPEffectsRequest const& request)
{
    removeKinds(request.list, {12, 13, 14, 16});
}

void Helper::notify(Details::RemoveAllIndependendEffectsRequest const& request)
{
    removeKinds(request.list, {1, 23, 35});
}

void Helper::notify(Details::SortRequest const& request)
{
    if (request.list == nullptr)
        return;
    auto const ranksLower = [this](Effect::Object const* a, Effect::Object const* b) {
        return rankOf(a) < rankOf(b);
    };
    // Ids 12, 5, 23, 10 rank 2, 1, 0, 1 and become 23, 5, 10, 12. Because the sort is stable, a
    // second delivery changes nothing.
    std::stable_sort(request.list->begin(), request.list->end(), ranksLower);
}

void Helper::removeKinds(std::deque<Effect::Object const*>* list, std::set<std::uint32_t> const& kinds)
{
    if (list == nullptr)
        return;
    auto const isRemoved = [&kinds](Effect::Object const* effect) {
        return effect != nullptr && kinds.count(effect->id) != 0;
    };
    // remove_if only moves the kept entries forward; erase then cuts off the leftover tail.
    list->erase(std::remove_if(list->begin(), list->end(), isRemoved), list->end());
}

bool Helper::holdsTwoTrackKind(std::deque<Effect::Object const*> const& list)
{
    return std::any_of(list.begin(), list.end(), [](Effect::Object const* effect) {
        // Compares the group, not the id, so other kinds that share the group count too.
        return effect != nullptr && effect->uniqueId == PictureInPicture::GROUP;
    });
}

int Helper::rankOf(Effect::Object const* effect) const
{
    if (effect == nullptr)
        return 1;
    if (firstIds.contains(effect->id))
        return 0;
    if (lastIds.contains(effect->id))
        return 2;
    return 1;
}

} // namespace Effect
