#include "Task/ControllerEngine.h"

#include "Zanvel/Core/HandOff.h"
#include "Zanvel/Exception.h"

#include <glog/logging.h>

#include <exception>
#include <mutex>

namespace Task {

Controller::Engine::Engine(Controller& controller, Task::Object::Executor* executor)
    : m_controller(controller)
    , m_executor(executor)
    , m_scheduler(this, &Engine::scheduled)
{
}

Controller::Engine::~Engine() = default;

Task::Object::Executor* Controller::Engine::executor() const
{
    return m_executor;
}

double Controller::Engine::progress() const
{
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_progress;
}

void Controller::Engine::cancel()
{
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_cancelled = true;
}

bool Controller::Engine::isCancelled() const
{
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_cancelled;
}

void Controller::Engine::report(double fraction)
{
    bool changed = false;
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        // Comparisons with NaN are false, so NaN is dropped here too.
        if (fraction >= 0.0 && fraction <= 1.0 && fraction != m_progress)
        {
            m_progress = fraction;
            changed = true;
        }
        cancelled = m_cancelled;
    }
    if (changed)
        m_scheduler.schedule();
    if (cancelled)
        throw Task::Object::Cancelled();
}

void Controller::Engine::customEvent(QEvent* run)
{
    Zanvel::Core::takeOver(run);
    if (!isCancelled())
        runExecutor();
    // A QObject may only be deleted on its own thread, and the GUI thread deletes the engine
    // once it has ended: hand the engine back before telling the GUI thread.
    moveToThread(m_controller.thread());
    // Must stay the last statement: from here on the GUI thread may delete the engine.
    announceEnd();
}

// The GUI thread deletes the engine as soon as it reads the end, and a request still pending
// from a report may have it read the flag at any moment. Setting the flag and posting the last
// request under the lock keeps it from deleting the engine before this thread is done with
// it; releasing the lock is this thread's last touch of the engine.
void Controller::Engine::announceEnd()
{
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_finished = true;
    m_scheduler.schedule();
}

// No exception may leave an event handler. Work that failed did not complete, so it ends
// as cancelled, the record having no failure state of its own.
void Controller::Engine::runExecutor()
{
    try
    {
        m_executor->execute(this);
    }
    catch (Task::Object::Cancelled const&)
    {
    }
    catch (std::exception const& exception)
    {
        LOG(ERROR) << "A task executor failed: " << Zanvel::DiagnosticText(exception);
        cancel();
    }
    catch (...)
    {
        LOG(ERROR) << "A task executor failed with an exception of unknown type";
        cancel();
    }
}

// A callback of the controller's changes may process events, and with them a further call of
// this scheduler. Such a nested call only asks the running one to go round again, so that an
// engine ends exactly once and nothing touches it after it has been deleted.
void Controller::Engine::scheduled()
{
    if (m_inScheduled)
    {
        m_scheduledAgain = true;
        return;
    }
    m_inScheduled = true;
    do
    {
        m_scheduledAgain = false;
        bool cancelled = false;
        bool finished = false;
        {
            std::lock_guard<std::mutex> const lock(m_mutex);
            cancelled = m_cancelled;
            finished = m_finished;
        }
        m_controller.engineReported(this);
        if (finished)
        {
            // Both delete this engine.
            if (cancelled)
                m_controller.engineCancelled(this);
            else
                m_controller.engineFinished(this);
            return;
        }
    } while (m_scheduledAgain);
    m_inScheduled = false;
}

} // namespace Task
