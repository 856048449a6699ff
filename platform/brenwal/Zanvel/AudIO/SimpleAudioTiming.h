#pragma once

#include "Zanvel/AudIO/IAudioTiming.h"

#include <mutex>

namespace Zanvel {
namespace AudIO {

// A recording clock started and stopped by its owner.
class SimpleAudioTiming : public IAudioTiming
{
public:
    SimpleAudioTiming();

    void Start();
    void Stop();

    bool IsRunning() const override;
    bool HasStarted() const override;
    Util::SteadyTime GetStartTime() const override;

private:
    // Guards both: the owner's thread writes them, the reader's thread reads them.
    mutable std::mutex mutex_;
    Util::SteadyTime startTime_;
    bool running_ = false;
    bool started_ = false;
};

} // namespace AudIO
} // namespace Zanvel
