#pragma once

#include "Effect/Details/AddDefaultPiPEffectRequest.h"
#include "Effect/Details/RemoveAllIndependendEffectsRequest.h"
#include "Effect/Details/RemoveAllPiPEffectsRequest.h"
#include "Effect/Details/SortRequest.h"

#include "Message/Subscriber.h"

#include <QSet>

#include <cstdint>
#include <deque>
#include <set>

namespace Effect {

// Brings effect lists into the shapes that only the effects subsystem defines. The requests
// come with a null target, so each one arrives twice; every request gives the same list the
// second time.
class Helper
    : private Message::Subscriber<Details::AddDefaultPiPEffectRequest, Details::RemoveAllPiPEffectsRequest,
                                  Details::RemoveAllIndependendEffectsRequest, Details::SortRequest>
{
public:
    Helper();

    Helper(Helper const&) = delete;
    Helper& operator=(Helper const&) = delete;

    // Appends a new picture-in-picture effect in the top-right quarter, unless the list already
    // holds a two-track kind: a clip shows on one place of the frame, however often it is asked.
    // The list's owner takes the new effect over.
    void notify(Details::AddDefaultPiPEffectRequest const& request) override;
    // Removes the two-track kinds and the opacity (12, 13, 14, 16); the chroma key (15) stays.
    void notify(Details::RemoveAllPiPEffectsRequest const& request) override;
    // Removes the enhancements and the transposition (1, 23, 35).
    void notify(Details::RemoveAllIndependendEffectsRequest const& request) override;
    // Puts the enhancements first and the two-track kinds, the chroma key and the opacity
    // last; effects of the same rank keep their order.
    void notify(Details::SortRequest const& request) override;

private:
    // Keeps the order of what remains; the removed effects are not deleted. Null entries have
    // no kind and stay.
    static void removeKinds(std::deque<Effect::Object const*>* list, std::set<std::uint32_t> const& kinds);

    static bool holdsTwoTrackKind(std::deque<Effect::Object const*> const& list);

    // 0 for the kinds sorted to the front, 2 for those sorted to the back, 1 otherwise. A null
    // entry has no kind and ranks with the ordinary kinds.
    int rankOf(Effect::Object const* effect) const;

    // The kinds sorted to the front: the automatic and the manual enhancement.
    QSet<unsigned int> const firstIds;
    // The kinds sorted to the back: picture in picture, side by side, cutaway, chroma key and
    // opacity.
    QSet<unsigned int> const lastIds;
};

} // namespace Effect
