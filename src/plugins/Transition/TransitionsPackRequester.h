#pragma once

#include "Transition/Details/TransitionsPackRequest.h"
#include "Transition/TransitionsPack.h"

#include "Message/Publisher.h"

#include <deque>
#include <string>

namespace Transition {

// Asks for the tags of a transition pack; the answer arrives inside the constructor. Without a
// registered catalogue, or for a pack without tags, the list stays empty.
class TransitionsPackRequester : public Message::Publisher<Details::TransitionsPackRequest>
{
public:
    explicit TransitionsPackRequester(TransitionsPack pack);

    std::deque<std::string> transitions;
};

} // namespace Transition
