#pragma once

#include "Zanvel/Util/SteadyTime.h"

namespace Zanvel {
namespace AudIO {

// The clock of a recording: it runs from its start instant until it is stopped. Readable from
// any thread.
class IAudioTiming
{
public:
    virtual ~IAudioTiming() = default;

    virtual bool IsRunning() const = 0;
    // Whether Start() was ever called.
    virtual bool HasStarted() const = 0;
    // The instant of the last Start(); the construction instant before the first.
    virtual Util::SteadyTime GetStartTime() const = 0;
};

} // namespace AudIO
} // namespace Zanvel
