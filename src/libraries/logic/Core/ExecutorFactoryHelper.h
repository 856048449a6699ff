#pragma once

#include "Task/Object.h"

namespace Core {

// The task framework's executor factory for executors of kind T, answered by a member of F.
// It lets one object be the factory of several kinds, each reached through its own base.
template <class F, class T>
class ExecutorFactoryHelper : public Task::Object::Executor::Factory<T>
{
public:
    using Creation = T* (F::*)();

    ExecutorFactoryHelper(F* owner, Creation creation)
        : m_owner(owner)
        , m_creation(creation)
    {
    }

    T* create() override { return (m_owner->*m_creation)(); }

private:
    F* m_owner;
    Creation m_creation;
};

} // namespace Core
