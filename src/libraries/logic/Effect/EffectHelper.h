#pragma once

#include "Effect/Details/AddDefaultPiPEffectRequest.h"
#include "Effect/Details/RemoveAllIndependendEffectsRequest.h"
#include "Effect/Details/RemoveAllPiPEffectsRequest.h"

#include "Message/Publisher.h"

namespace Effect {

// The sending side of the requests that change a clip's effect list in place. A sender derives
// from it and names the agent after its owner.
class EffectHelper
    : public Message::Publisher<Details::AddDefaultPiPEffectRequest, Details::RemoveAllPiPEffectsRequest,
                                Details::RemoveAllIndependendEffectsRequest>
{
};

} // namespace Effect
