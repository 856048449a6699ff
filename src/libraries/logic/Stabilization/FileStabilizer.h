#pragma once

#include "Task/Object.h"

#include <QString>

namespace Stabilization {

// The extension of a stabilized copy while it is being written.
extern QString const TEMP_EXTENSION;

// The task executor that makes the stabilized copy of one video file. Its outcome is read
// once the task has ended.
class FileStabilizer : public Task::Object::Executor
{
public:
    enum Result
    {
        ResultNone = 0,      // nothing decided, or the chain stopped short of its end
        ResultCancelled = 1, // the task was cancelled while the chain ran
        ResultFailed = 2,    // building or running the chain failed; no output
        ResultCompleted = 3, // a new stabilized copy was written
        ResultReused = 4,    // a valid copy for the unchanged source was there already
    };

    virtual int errorCode() const = 0;
    virtual QString const& filePathOutput() const = 0;
    virtual int result() const = 0;
};

} // namespace Stabilization
