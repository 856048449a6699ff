#pragma once

#include "Effect/Details/RemoveAllIndependendEffectsRequest.h"
#include "Effect/Details/RemoveAllPiPEffectsRequest.h"

#include "Message/Publisher.h"

namespace Effect {

// The sending side of the effect-list requests that Effect::Helper serves. A sender derives
// from it and names the agent after its owner.
class EffectHelper
    : public Message::Publisher<Details::RemoveAllPiPEffectsRequest, Details::RemoveAllIndependendEffectsRequest>
{
};

} // namespace Effect
