/*
 * Turns a processor's callbacks into a list of texts that a test can wait for and compare. The
 * callbacks append under one mutex and wake the waiting threads, while the readers take copies
 * under the same mutex, so both sides can run on different threads. The end of processing, by stop
 * or by error, also calls a hook that the test may supply.
 */
#pragma once

#include "Zanvel/Exception.h"
#include "Zanvel/Proc/IProcessingEvents.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records the events of a processor as text, from whatever thread they come: "OnStart",
// "OnProgress(100,0,0,0,0)", "OnException: <description>", ... `onStop`, when set, runs inside
// OnStop and OnException.
class EventRecorder : public Zanvel::Proc::IProcessingEvents
{
public:
    // Read without the mutex, so it has to be set before events can arrive.
    std::function<void()> onStop;

    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return events_;
    }

    // Blocks until `event` has been recorded.
    void WaitFor(std::string const& event) const
    {
        std::unique_lock<std::mutex> guard(mutex_);
        // Searches the whole history, so an event recorded before the call returns at once. The
        // text must match exactly, and there is no timeout.
        recorded_.wait(guard, [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
    }

    // The percentages of every OnProgress in order, the final 100 included.
    std::vector<int> Percentages() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return percentages_;
    }

    void OnException(boost::exception_ptr error) override
    {
        std::string text;
        try {
            // Rethrowing recovers the type. An exception that fits both handlers takes the first,
            // so description() has precedence over what().
            boost::rethrow_exception(error);
        } catch (Zanvel::Exception const& exception) {
            text = exception.description();
        } catch (std::exception const& exception) {
            text = exception.what();
        }
        add("OnException: " + text);
        // Runs after add() has released the mutex, so the hook may call Events() without a
        // deadlock.
        if (onStop)
            onStop();
    }

    void OnProgress(int percent, long long first, long long second, int third, int fourth) override
    {
        {
            // The inner scope ends the lock before add() takes the same mutex, which is not
            // recursive. The number is stored ahead of the text, so whoever has waited for the
            // text also finds the percentage.
            std::lock_guard<std::mutex> guard(mutex_);
            percentages_.push_back(percent);
        }
        add("OnProgress(" + std::to_string(percent) + "," + std::to_string(first) + "," + std::to_string(second) + ","
            + std::to_string(third) + "," + std::to_string(fourth) + ")");
    }

    void OnStart() override { add("OnStart"); }
    void OnPause() override { add("OnPause"); }
    void OnResume() override { add("OnResume"); }

    void OnStop() override
    {
        add("OnStop");
        if (onStop)
            onStop();
    }

private:
    void add(std::string event)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            events_.push_back(std::move(event));
        }
        // Wakes all waiters, since they may be waiting for different texts.
        recorded_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    std::vector<std::string> events_;
    std::vector<int> percentages_;
};
