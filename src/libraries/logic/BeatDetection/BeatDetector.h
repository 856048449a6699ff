#pragma once

#include "Task/Object.h"

#include <map>

namespace BeatDetection {

// The executor of one beat detection, run as a task on a worker thread.
class BeatDetector : public Task::Object::Executor
{
public:
    enum Result
    {
        Running = 0,
        WasCancelled = 1,
        Failed = 2,
        Completed = 3,
    };

    ~BeatDetector() override = default;

    // One of Result; meaningful once the task has ended.
    virtual int result() const = 0;
    // The beats found (microseconds to strength); read on the GUI thread after the task ended.
    virtual std::map<long long, double> beats() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

} // namespace BeatDetection
