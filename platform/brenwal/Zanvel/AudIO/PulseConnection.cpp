#include "Zanvel/AudIO/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace Zanvel {
namespace AudIO {

namespace {

void wakeOnContextState(pa_context*, void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

bool isSettled(pa_context_state_t state)
{
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

} // namespace

PulseConnection::Lock::Lock(PulseConnection const& connection)
    : loop_(connection.loop())
{
    pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(loop_);
}

std::shared_ptr<PulseConnection> PulseConnection::Connect(std::string const& clientName, std::string& failure)
{
    pa_threaded_mainloop* const loop = pa_threaded_mainloop_new();
    if (!loop)
        return nullptr;
    pa_context* const context = pa_context_new(pa_threaded_mainloop_get_api(loop), clientName.c_str());
    if (!context)
    {
        pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    std::shared_ptr<PulseConnection> connection(new PulseConnection(loop, context));
    pa_context_set_state_callback(context, wakeOnContextState, loop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || pa_threaded_mainloop_start(loop) < 0)
    {
        failure = pa_strerror(pa_context_errno(context));
        return nullptr;
    }
    Lock lock(*connection);
    while (!isSettled(pa_context_get_state(context)))
        pa_threaded_mainloop_wait(loop);
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
    {
        failure = pa_strerror(pa_context_errno(context));
        return nullptr;
    }
    return connection;
}

PulseConnection::PulseConnection(pa_threaded_mainloop* loop, pa_context* context)
    : loop_(loop)
    , context_(context)
{
}

PulseConnection::~PulseConnection()
{
    {
        Lock lock(*this);
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
    }
    pa_threaded_mainloop_stop(loop_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseConnection::finish(pa_operation* operation) const
{
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING
           && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
        pa_threaded_mainloop_wait(loop_);
    pa_operation_unref(operation);
    return true;
}

void PulseConnection::signal() const
{
    pa_threaded_mainloop_signal(loop_, 0);
}

void PulseConnection::wait() const
{
    pa_threaded_mainloop_wait(loop_);
}

} // namespace AudIO
} // namespace Zanvel
