/*
 * Opens, holds and closes one connection to the sound server, along with the threaded loop that
 * serves it. Connect() starts the loop and sleeps until the context is ready or has failed, woken
 * by wakeOnContextState() at each change. Later requests sleep in finish() or wait() with the
 * loop's lock held; waiting gives the lock up so that callbacks can run.
 */
#include "Zanvel/AudIO/PulseConnection.h"

#include "Zanvel/AudIO/PulseLibrary.h"

namespace Zanvel {
namespace AudIO {

namespace {

void wakeOnContextState(pa_context*, void* loop)
{
    pulse().loopSignal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

bool isSettled(pa_context_state_t state)
{
    // PA_CONTEXT_IS_GOOD also holds for the states on the way to ready, so ready is tested by
    // itself.
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

} // namespace

PulseConnection::Lock::Lock(PulseConnection const& connection)
    : loop_(connection.loop())
{
    pulse().loopLock(loop_);
}

PulseConnection::Lock::~Lock()
{
    pulse().loopUnlock(loop_);
}

std::shared_ptr<PulseConnection> PulseConnection::Connect(std::string const& clientName, std::string& failure)
{
    if (PulseLibrary::get() == nullptr)
    {
        failure = "the sound server's client library cannot be loaded";
        return nullptr;
    }
    pa_threaded_mainloop* const loop = pulse().loopNew();
    if (!loop)
        return nullptr;
    pa_context* const context = pulse().contextNew(pulse().loopApi(loop), clientName.c_str());
    if (!context)
    {
        pulse().loopFree(loop);
        return nullptr;
    }
    // From here the connection owns the loop and the context, and the failure returns below
    // release both through its destructor.
    std::shared_ptr<PulseConnection> connection(new PulseConnection(loop, context));
    pulse().contextSetStateCallback(context, wakeOnContextState, loop);
    if (pulse().contextConnect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || pulse().loopStart(loop) < 0)
    {
        failure = pulse().errorText(pulse().contextErrno(context));
        return nullptr;
    }
    // Declared after connection, so on a failure return the lock is released before the destructor
    // stops the loop.
    Lock lock(*connection);
    while (!isSettled(pulse().contextState(context)))
        pulse().loopWait(loop);
    if (pulse().contextState(context) != PA_CONTEXT_READY)
    {
        failure = pulse().errorText(pulse().contextErrno(context));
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
        pulse().contextSetStateCallback(context_, nullptr, nullptr);
        pulse().contextSetSubscribeCallback(context_, nullptr, nullptr);
        pulse().contextDisconnect(context_);
    }
    // Stopping waits for the loop's thread to end, and that thread may need the lock, so the lock
    // is released first. The context goes before the loop it runs on.
    pulse().loopStop(loop_);
    pulse().contextUnref(context_);
    pulse().loopFree(loop_);
}

bool PulseConnection::finish(pa_operation* operation) const
{
    if (!operation)
        return false;
    // A lost connection ends the wait too, so true does not mean that the operation succeeded.
    while (pulse().operationState(operation) == PA_OPERATION_RUNNING
           && PA_CONTEXT_IS_GOOD(pulse().contextState(context_)))
        pulse().loopWait(loop_);
    pulse().operationUnref(operation);
    return true;
}

void PulseConnection::signal() const
{
    pulse().loopSignal(loop_, 0);
}

void PulseConnection::wait() const
{
    pulse().loopWait(loop_);
}

} // namespace AudIO
} // namespace Zanvel
