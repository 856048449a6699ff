#pragma once

#include "Effect/Details/RemoveAllIndependendEffectsRequest.h"
#include "Effect/Details/RemoveAllPiPEffectsRequest.h"

#include "Message/Subscriber.h"

#include <cstdint>
#include <deque>
#include <set>

namespace Effect {

// Brings effect lists into the shapes that only the effects subsystem defines. The requests
// come with a null target, so each one arrives twice; removing kinds gives the same list the
// second time.
class Helper
    : private Message::Subscriber<Details::RemoveAllPiPEffectsRequest, Details::RemoveAllIndependendEffectsRequest>
{
public:
    Helper();

    Helper(Helper const&) = delete;
    Helper& operator=(Helper const&) = delete;

    // Removes the two-track kinds and the opacity (12, 13, 14, 16); the chroma key (15) stays.
    void notify(Details::RemoveAllPiPEffectsRequest const& request) override;
    // Removes the enhancements and the transposition (1, 23, 35).
    void notify(Details::RemoveAllIndependendEffectsRequest const& request) override;

private:
    // Keeps the order of what remains; the removed effects are not deleted. Null entries have
    // no kind and stay.
    static void removeKinds(std::deque<Effect::Object const*>* list, std::set<std::uint32_t> const& kinds);
};

} // namespace Effect
