#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IProcessingEvents.h"

namespace Zanvel {
namespace Proc {

// Work over streams that runs on threads of its own once started: an encoding chain, an
// analysis. Progress and the end of a run reach the events handler.
class __attribute__((visibility("default"))) IStreamProcessor : public virtual IRefCountable
{
public:
    virtual void Start() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Asks a running processor to end; WaitUntilStopped() waits until it has.
    virtual void Stop() = 0;
    virtual void WaitUntilStopped() = 0;
    virtual bool IsRunning() = 0;
    // A percentage, or -1 when the processor keeps none.
    virtual int GetProgress() = 0;
    // Microseconds processed, or the smallest long long when the processor keeps no position.
    virtual long long GetPosition() = 0;
    // Null stops the events; the handler is not owned.
    virtual void SetEventsHandler(IProcessingEvents* handler) = 0;
};

} // namespace Proc
} // namespace Zanvel
