#pragma once

#include "Task/Controller.h"
#include "Util/Scheduler.h"

#include <QObject>

#include <mutex>

namespace Task {

// The running form of one task. It is created on the GUI thread, moved to its worker thread,
// where a posted event runs the executor once, and comes back to the GUI thread, where its
// scheduler hands progress and the end to the controller. Only the flags and the progress
// are shared between the threads, always under the mutex.
class Controller::Engine : public QObject, public Task::Object::Reporter
{
public:
    Engine(Controller& controller, Task::Object::Executor* executor);
    ~Engine() override;

    Task::Object::Executor* executor() const;
    double progress() const;

    // Makes the executor stop at its next report, or keeps it from running at all.
    void cancel();

    // Called by the executor on any thread. A fraction outside 0 to 1 (or NaN) is dropped.
    // Throws Task::Object::Cancelled once the engine is cancelled.
    void report(double fraction) override;

protected:
    // The worker step; any custom event posted to the engine starts it.
    void customEvent(QEvent* event) override;

private:
    void runExecutor();
    void announceEnd();
    bool isCancelled() const;
    void scheduled();

    // Set on the GUI thread before the engine is posted to its worker, then only read.
    Controller& m_controller;
    Task::Object::Executor* m_executor;
    Zanvel::Util::Scheduler<Engine> m_scheduler;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex.
    bool m_cancelled = false;
    bool m_finished = false;
    double m_progress = 0.0;
    // GUI thread only: guards scheduled() against re-entry from nested event processing.
    bool m_inScheduled = false;
    bool m_scheduledAgain = false;
};

} // namespace Task
