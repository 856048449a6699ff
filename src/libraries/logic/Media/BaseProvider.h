#pragma once

#include "Media/Controller.h"

#include <QMap>
#include <QSet>

namespace Media {

// The bookkeeping that the media controller's providers share. An engine is a provider's
// private state for one record T that it serves (a file, or a track format); Executor is the
// kind of task executor the provider runs for its engines.
template <class Engine, class T, class Executor>
class BaseProvider
{
public:
    explicit BaseProvider(Controller* owner)
        : controller(owner)
    {
    }

    BaseProvider(BaseProvider const&) = delete;
    BaseProvider& operator=(BaseProvider const&) = delete;

    // Forgets an executor whose task ended or was cancelled.
    void finalize(Executor* executor)
    {
        Engine* const engine = executorToEngine.take(executor);
        auto const running = engineToExecutors.find(engine);
        if (running == engineToExecutors.end())
            return;
        running->remove(executor);
        if (running->isEmpty())
            engineToExecutors.erase(running);
    }

    // The record is no longer served: its engine keeps no source and its tasks are cancelled.
    // Returns the engine (null when the record had none); the caller clears the engine's own
    // pointer to the record.
    Engine* detachEngine(T const* source)
    {
        Engine* const engine = sourceToEngine.take(source);
        if (engine == nullptr)
            return nullptr;
        engineToSource[engine] = nullptr;
        cancel(engine);
        return engine;
    }

    // Cancels every running executor of the engine; their results will be ignored.
    void cancel(Engine* engine)
    {
        QSet<Executor*> const running = engineToExecutors.value(engine);
        for (Executor* const executor : running)
        {
            controller->cancel(executor);
            finalize(executor);
        }
    }

    // Registers a new executor working for the engine and starts its task.
    void run(Engine* engine, Executor* executor, Task::Object::Priority priority = Task::Object::Normal)
    {
        executorToEngine.insert(executor, engine);
        engineToExecutors[engine].insert(executor);
        controller->start(executor, priority);
    }

    // Whether a task of this provider runs or any record is served.
    bool isServing() const
    {
        return !executorToEngine.isEmpty() || !sourceToEngine.isEmpty();
    }

    Controller* controller;
    // Every engine and the record it serves (null once the record is gone).
    QMap<Engine*, T const*> engineToSource;
    QMap<T const*, Engine*> sourceToEngine;
    QMap<Executor*, Engine*> executorToEngine;
    QMap<Engine*, QSet<Executor*>> engineToExecutors;
};

} // namespace Media
