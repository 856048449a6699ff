#pragma once

#include "Effect/Details/SortRequest.h"

#include "Message/Publisher.h"

namespace Effect {

// The sending side of the sort request that Effect::Helper serves. A sender derives from it
// and names the agent after its owner.
class EffectSorter : public Message::Publisher<Details::SortRequest>
{
};

} // namespace Effect
