/*
 * An executor run with a reporter falls back to execute(), which does nothing.
 */
#include "Task/Object.h"

namespace Task {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Task")

Object::Base::~Base() = default;

void Object::Executor::execute()
{
}

void Object::Executor::execute(Reporter*)
{
    execute();
}

} // namespace Task
