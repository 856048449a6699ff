#pragma once

#include "Task/View.h"

#include "TestWaits.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <map>

namespace TaskTest {

// The shared waits, under the names the Task tests call them by.
using ::Gate;
using ::pumpAWhile;
using ::waitUntil;

// What the test learns about one executor, kept outside it because the controller deletes it.
struct Probe
{
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> unwound{false};
    std::atomic<QThread*> thread{nullptr};
};

// An executor that runs the test's work and notes its run, thread, end and destruction.
class ProbeExecutor : public Task::Object::Executor
{
public:
    using Work = std::function<void(Task::Object::Reporter*)>;

    explicit ProbeExecutor(Probe& probe, Work work = {})
        : m_probe(probe)
        , m_work(std::move(work))
    {
    }

    ~ProbeExecutor() override
    {
        ++m_probe.destroyed;
    }

    void execute(Task::Object::Reporter* reporter) override
    {
        m_probe.thread = QThread::currentThread();
        ++m_probe.runs;
        try
        {
            if (m_work)
                m_work(reporter);
        }
        catch (...)
        {
            m_probe.unwound = true;
            throw;
        }
        m_probe.returned = true;
    }

private:
    Probe& m_probe;
    Work m_work;
};

// A requester as the controllers of the application are: it adds, starts, cancels and removes
// task records through its view and counts the callbacks it receives.
class Requester : public Task::View
{
public:
    Requester()
        : Message::Details::Agent("Requester")
    {
    }

    Task::Object* add(Task::Object::Executor* executor, Task::Object::Type type = Task::Object::General,
                      bool started = true, Task::Object::Priority priority = Task::Object::Normal)
    {
        auto* record = new Task::Object;
        record->executor = executor;
        record->type = type;
        record->isStarted = started;
        record->priority = priority;
        doAdd(record, false);
        return record;
    }

    void start(Task::Object const* record)
    {
        SetterChain chain(*this, record);
        chain->isStarted = true;
    }

    void cancel(Task::Object const* record)
    {
        SetterChain chain(*this, record);
        chain->isCancelled = true;
    }

    // The controller deletes the record, and a later record may get its address: what was
    // heard of this one is forgotten with it.
    void remove(Task::Object const* record)
    {
        doRemove(record);
        finished.erase(record);
        cancelled.erase(record);
        progressChanges.erase(record);
    }

    bool hasEnded(Task::Object const* record) const
    {
        return finished.count(record) != 0 || cancelled.count(record) != 0;
    }

    std::map<Task::Object const*, int> finished;
    std::map<Task::Object const*, int> cancelled;
    std::map<Task::Object const*, int> progressChanges;
    std::map<Task::Object const*, int> removals;

protected:
    void isFinished(Task::Object const* record) override
    {
        ++finished[record];
    }

    void isCancelled(Task::Object const* record) override
    {
        ++cancelled[record];
    }

    void progressChanged(Task::Object const* record) override
    {
        ++progressChanges[record];
    }

    void taskRemoved(Task::Object const* record) override
    {
        ++removals[record];
    }
};

} // namespace TaskTest
