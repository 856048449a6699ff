#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace Zanvel {
namespace Core {

// Handlers are called on the calling thread, one after the other.
struct SyncExecutePolicy
{
    template <class Handler, class Function>
    static void Execute(std::vector<Handler*> const& handlers, Function const& call)
    {
        for (Handler* handler : handlers)
            call(handler);
    }
};

// A list of event handlers of one interface. A call goes to a copy of the list, so a handler
// may add or remove handlers, itself included, from inside a call without changing it.
template <class Handler, class ExecutePolicy = SyncExecutePolicy>
class EventHandlerList
{
public:
    // A null or already listed handler is ignored.
    void Register(Handler* handler)
    {
        std::lock_guard<std::recursive_mutex> lock(listMutex_);
        if (handler != nullptr && std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end())
            handlers_.push_back(handler);
    }

    void Unregister(Handler* handler)
    {
        std::lock_guard<std::recursive_mutex> lock(listMutex_);
        handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
    }

    // Calls `call(handler)` for every handler in registration order.
    template <class Function>
    void Call(Function const& call)
    {
        std::vector<Handler*> snapshot;
        {
            std::lock_guard<std::recursive_mutex> lock(listMutex_);
            snapshot = handlers_;
        }
        std::lock_guard<std::recursive_mutex> lock(callMutex_);
        ExecutePolicy::Execute(snapshot, call);
    }

private:
    std::recursive_mutex listMutex_;
    // Guarded by listMutex_.
    std::vector<Handler*> handlers_;
    // Held while the handlers of one event are called.
    std::recursive_mutex callMutex_;
};

} // namespace Core
} // namespace Zanvel
