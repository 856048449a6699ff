#pragma once

namespace Zanvel {
namespace Core {

// The registration side of a list of observers of type Handler. Handlers are not owned; their
// owner keeps them alive while they are registered.
template <class Handler>
class EventPublisher
{
public:
    virtual void RegisterEventHandler(Handler* handler) = 0;
    virtual void UnregisterEventHandler(Handler* handler) = 0;
    virtual ~EventPublisher() = default;
};

} // namespace Core
} // namespace Zanvel
