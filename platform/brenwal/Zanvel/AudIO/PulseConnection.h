#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace Zanvel {
namespace AudIO {

// One connection to the sound server, with the thread that runs its main loop. Every call on
// the context or its streams holds the loop's lock (a Lock); callbacks run on the loop's thread
// with the lock held, and must not wait for the server themselves.
class PulseConnection
{
public:
    class Lock
    {
    public:
        explicit Lock(PulseConnection const& connection);
        ~Lock();
        Lock(Lock const&) = delete;
        Lock& operator=(Lock const&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Connects and waits for the server; null when there is none to reach, with the reason in
    // `failure`.
    static std::shared_ptr<PulseConnection> Connect(std::string const& clientName, std::string& failure);

    ~PulseConnection();
    PulseConnection(PulseConnection const&) = delete;
    PulseConnection& operator=(PulseConnection const&) = delete;

    pa_context* context() const { return context_; }
    pa_threaded_mainloop* loop() const { return loop_; }

    // With the lock held: waits until the operation is done and releases it. False for a null
    // operation (the request was refused).
    bool finish(pa_operation* operation) const;
    // With the lock held: wakes the waits of finish() and of other waits on the loop.
    void signal() const;
    // With the lock held: waits for a signal of the loop.
    void wait() const;

private:
    PulseConnection(pa_threaded_mainloop* loop, pa_context* context);

    pa_threaded_mainloop* const loop_;
    pa_context* const context_;
};

} // namespace AudIO
} // namespace Zanvel
