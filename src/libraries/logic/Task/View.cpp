/*
 * Breaks a change of a task record into callbacks for single fields, type first and isFinished
 * last; a change of priority alone reports nothing. Each callback with a record forwards to its
 * counterpart without one, which does nothing here.
 */
#include "Task/View.h"

namespace Task {

void View::typeChanged(Task::Object const*)
{
    typeChanged();
}

void View::executorChanged(Task::Object const*)
{
    executorChanged();
}

void View::progressChanged(Task::Object const*)
{
    progressChanged();
}

void View::isStarted(Task::Object const*)
{
    isStarted();
}

void View::isCancelled(Task::Object const*)
{
    isCancelled();
}

void View::isFinished(Task::Object const*)
{
    isFinished();
}

void View::typeChanged()
{
}

void View::executorChanged()
{
}

void View::progressChanged()
{
}

void View::isStarted()
{
}

void View::isCancelled()
{
}

void View::isFinished()
{
}

void View::changed(Task::Object const* object, Task::Object const* old, Task::Object const* now)
{
    if (old->type != now->type)
        typeChanged(object);
    if (old->executor != now->executor)
        executorChanged(object);
    // Written as a negated equality so that a NaN on either side counts as a change.
    if (!(old->progress == now->progress))
        progressChanged(object);
    // The flags report only when they turn true: an end that clears isStarted and sets isFinished
    // calls isFinished alone, and a restart calls isStarted alone.
    if (!old->isStarted && now->isStarted)
        isStarted(object);
    if (!old->isCancelled && now->isCancelled)
        isCancelled(object);
    if (!old->isFinished && now->isFinished)
        isFinished(object);
}

} // namespace Task
