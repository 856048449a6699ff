/*
 * Keeps a start instant and two flags under one mutex; Stop clears the running flag but leaves the
 * start time and the started flag, and another Start takes a new instant.
 */
#include "Zanvel/AudIO/SimpleAudioTiming.h"

namespace Zanvel {
namespace AudIO {

SimpleAudioTiming::SimpleAudioTiming()
    : startTime_(Util::SteadyTime::Now())
{
}

void SimpleAudioTiming::Start()
{
    // One lock for all three writes, so no getter sees the clock running with an outdated start
    // time.
    std::lock_guard<std::mutex> lock(mutex_);
    startTime_ = Util::SteadyTime::Now();
    running_ = true;
    started_ = true;
}

void SimpleAudioTiming::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
}

bool SimpleAudioTiming::IsRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

bool SimpleAudioTiming::HasStarted() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

Util::SteadyTime SimpleAudioTiming::GetStartTime() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return startTime_;
}

} // namespace AudIO
} // namespace Zanvel
