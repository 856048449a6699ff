/*
 * Watches the task records while it lives and, on request, asks for the cancel of long work by
 * sending a changed copy of each record.
 */
#include "RunningTasks.h"

#include <vector>

RunningTasks::RunningTasks()
    : Message::Details::Agent("RunningTasks")
{
    observer.adder.subscribe(nullptr);
}

RunningTasks::~RunningTasks()
{
    observer.adder.unsubscribe(nullptr);
}

void RunningTasks::cancelLongWork()
{
    std::vector<Task::Object const*> running;
    for (auto const& [task, owned] : records)
    {
        if (task->type != Task::Object::General && !task->isFinished && !task->isCancelled)
            running.push_back(task);
    }
    // Each request may end tasks and change the records.
    for (Task::Object const* task : running)
    {
        // Looks up the address alone: a task that ended during an earlier request must not be
        // dereferenced.
        if (records.count(task) == 0)
            continue;
        Task::Object cancelled(*task);
        cancelled.isCancelled = true;
        doChange(task, &cancelled);
    }
}
