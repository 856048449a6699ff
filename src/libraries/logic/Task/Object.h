#pragma once

#include "serialize/Record.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Task {

// One unit of background work as the message framework sees it: the executor that does the
// work, which kind of worker thread runs it, its progress and its state flags. Requesters add
// records to the task controller, which owns them from then on, runs their executors on its
// worker threads and reports back by changing the records on the GUI thread.
class Object : public Serialize::ISerializable
{
public:
    class Base
    {
    public:
        virtual ~Base();
    };

    // Handed to an executor while it runs. `report` takes the completed fraction (0 to 1) and
    // throws Cancelled once the task has been cancelled, so the executor's work unwinds.
    class Reporter : public Base
    {
    public:
        virtual void report(double fraction) = 0;
    };

    // The work itself. Override `execute(Reporter*)` to report progress and to be
    // interruptible; an executor that overrides only `execute()` runs to its end.
    class Executor : public Base
    {
    public:
        // Makes the executors of one kind for a controller that runs them.
        template <class T>
        class Factory
        {
        public:
            virtual ~Factory() = default;
            virtual T* create() = 0;
        };

        virtual void execute();
        virtual void execute(Reporter* reporter);
    };

    // Thrown by Reporter::report after a cancel; the task engine swallows it.
    class Cancelled
    {
    };

    // Chooses the thread set and the priority of new threads.
    enum Type : std::int32_t
    {
        Decoding = 0,
        Processing = 1,
        General = 2,
    };

    enum Priority : std::int32_t
    {
        Background = 0,
        Normal = 1,
        Urgent = 2,
    };

    SERIALIZE_CREATABLE_RECORD(Object);

    // Tasks are run-time state: archives carry only the object frame, the log shows the fields.
    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("type") & self.type
                    & Serialize::Name("executor") & self.executor
                    & Serialize::Name("progress") & self.progress
                    & Serialize::Name("isStarted") & self.isStarted
                    & Serialize::Name("isCancelled") & self.isCancelled
                    & Serialize::Name("isFinished") & self.isFinished;
        }
    }

    Type type = General;
    // Set by the requester. Urgent: someone waits for the result now (a player for the pieces
    // at its play head); among the tasks waiting for a thread of their set, these go first.
    // Background: work done ahead of need (previews); it runs on threads of its own that the
    // system schedules behind all others.
    Priority priority = Normal;
    // Deleted by the controller once the record is removed and no engine runs it any more.
    Executor* executor = nullptr;
    double progress = 0.0;
    bool isStarted = false;
    bool isCancelled = false;
    bool isFinished = false;

};

} // namespace Task
