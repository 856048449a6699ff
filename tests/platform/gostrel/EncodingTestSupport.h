#pragma once

#include "Zanvel/Proc/IProcessingEvents.h"
#include "Zanvel/Proc/IStreamProcessor.h"
#include "Zanvel/Proc/ProcessingError.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Records what a stream processor reports, from its threads, and lets the test wait for the end.
class RecordingEvents : public Zanvel::Proc::IProcessingEvents
{
public:
    void OnException(boost::exception_ptr error) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(Zanvel::Proc::ProcessingError::MakeProcessingErrorFromException(error));
        ended = true;
        changed.notify_all();
    }

    void OnProgress(int percent, long long, long long, int, int) override
    {
        std::function<void(int)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            percents.push_back(percent);
            hook = onProgress;
        }
        if (hook)
            hook(percent);
    }

    void OnStart() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++starts;
    }

    void OnPause() override {}
    void OnResume() override {}

    void OnStop() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++stops;
        ended = true;
        changed.notify_all();
    }

    // Waits for OnStop or OnException; false after a minute without either.
    bool waitForEnd()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(1), [this] { return ended; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> percents;
    std::vector<Zanvel::Proc::ProcessingError> errors;
    std::function<void(int)> onProgress; // called on the processor's thread
    int starts = 0;
    int stops = 0;
    bool ended = false;
};
