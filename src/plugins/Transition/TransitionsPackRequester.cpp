/*
 * Publishes a pack request and copies the answer from it, which relies on the receiver running
 * before publish returns.
 */
#include "Transition/TransitionsPackRequester.h"

namespace Transition {

TransitionsPackRequester::TransitionsPackRequester(TransitionsPack pack)
    : Message::Details::Agent("Transition::TransitionsPackRequester")
{
    Details::TransitionsPackRequest request;
    request.target = nullptr;
    request.pack = pack;
    publish(request);
    transitions = request.transitions;
}

} // namespace Transition
