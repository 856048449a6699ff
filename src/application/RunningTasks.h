#pragma once

#include "Task/View.h"

// Follows every task record from its arrival, so that quitting can cancel the long work still
// running: the processing and decoding tasks. The general tasks (the players' own steps) are
// short and are left to end, so that what they hold is released. GUI thread only.
class RunningTasks : protected Task::View
{
public:
    RunningTasks();
    ~RunningTasks() override;

    // Asks the task controller to cancel every processing and decoding task that has neither
    // finished nor been cancelled.
    void cancelLongWork();
};
