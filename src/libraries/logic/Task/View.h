#pragma once

#include "Task/Details/ObjectViewBase.h"

namespace Task {

// A view of task records that reports a change field by field: one callback per field that
// differs, in field order. The three flags report only when they turn on.
class View : public Details::ObjectViewBase
{
protected:
    virtual void typeChanged(Task::Object const* object);
    virtual void executorChanged(Task::Object const* object);
    virtual void progressChanged(Task::Object const* object);
    virtual void isStarted(Task::Object const* object);
    virtual void isCancelled(Task::Object const* object);
    virtual void isFinished(Task::Object const* object);

    virtual void typeChanged();
    virtual void executorChanged();
    virtual void progressChanged();
    virtual void isStarted();
    virtual void isCancelled();
    virtual void isFinished();

    using Details::ObjectViewBase::changed;

    // Takes the place of the base's forwarding to taskChanged(object, old, now).
    void changed(Task::Object const* object, Task::Object const* old, Task::Object const* now) override;
};

} // namespace Task
