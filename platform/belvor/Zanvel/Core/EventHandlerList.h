#pragma once

#include "Zanvel/Core/EventPublisher.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Zanvel {
namespace Core {

// Delivers each event on the thread that raises it, one dispatch at a time.
struct SyncExecutePolicy
{
};

// An ordered list of observers. A dispatch works on a copy of the list taken under the list
// lock and calls the observers under the dispatch lock, so dispatches never overlap and an
// observer removed meanwhile may still get the dispatch in progress. Both locks are recursive:
// an observer may register, unregister or raise another event from inside a dispatch.
template <class Handler, class ExecutePolicy = SyncExecutePolicy>
class EventHandlerList : public EventPublisher<Handler>
{
public:
    void RegisterEventHandler(Handler* handler) override
    {
        if (!handler)
            return;
        std::lock_guard<std::recursive_mutex> lock(m_listLock);
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
            m_handlers.push_back(handler);
    }

    void UnregisterEventHandler(Handler* handler) override
    {
        if (!handler)
            return;
        std::lock_guard<std::recursive_mutex> lock(m_listLock);
        auto const found = std::find(m_handlers.begin(), m_handlers.end(), handler);
        if (found != m_handlers.end())
            m_handlers.erase(found);
    }

    // Calls `(observer->*operation)(arguments...)` on every observer in registration order.
    template <class... Parameters, class... Arguments>
    void Dispatch(void (Handler::*operation)(Parameters...), Arguments&&... arguments)
    {
        std::vector<Handler*> const handlers = snapshot();
        std::lock_guard<std::recursive_mutex> lock(m_dispatchLock);
        for (Handler* handler : handlers)
            (handler->*operation)(arguments...);
    }

    std::size_t Count() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_listLock);
        return m_handlers.size();
    }

private:
    std::vector<Handler*> snapshot() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_listLock);
        return m_handlers;
    }

    mutable std::recursive_mutex m_listLock;
    // Guarded by m_listLock.
    std::vector<Handler*> m_handlers;
    // Held for the whole of one dispatch.
    std::recursive_mutex m_dispatchLock;
};

} // namespace Core
} // namespace Zanvel
