#pragma once

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"
#include "Task/Object.h"

namespace Task {
namespace Details {

// The task view base: the view's callbacks renamed taskAdded, taskRemoved, taskChanged.
MESSAGE_OBJECT_VIEW_BASE(task, Task::Object)

} // namespace Details
} // namespace Task

MESSAGE_EXTERN_RECORD_TEMPLATES(Task::Object)
