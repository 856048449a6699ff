#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/RefCountImpl.h"

#include <condition_variable>
#include <mutex>

namespace Zanvel {
namespace Ogl {

class ShaderStorage;

// What the OpenGL context can do: below 3 it only clears, from 3 on it draws with shaders.
using OglCapability = int;
OglCapability constexpr kOglClearOnly = 1;
OglCapability constexpr kOglShaders = 3;

class ITaskTimer;

// Work for the OpenGL manager's thread. Whoever hands it over may wait for it.
class IOglTask : public IRefCountable
{
public:
    // Tasks are not timed on this platform: the timer may be null and is not kept.
    IOglTask(OglCapability required, ITaskTimer* /*timer*/) : m_required(required) {}

    // On the manager's thread, its context current on the offscreen surface, or on the window
    // that an earlier task drew into and has not released.
    virtual void Run(OglCapability capability, ShaderStorage const& shaders) = 0;

    void WaitForComplete();
    // Whether the manager is done with the task, without waiting.
    bool IsComplete();
    // Called by the manager once Run has returned or was skipped.
    void Complete();
    OglCapability RequiredCapability() const { return m_required; }

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

private:
    OglCapability const m_required;
    std::mutex m_mutex;
    std::condition_variable m_completed;
    // Guarded by m_mutex.
    bool m_done = false;
    RefCountImpl m_count;
};

} // namespace Ogl
} // namespace Zanvel
