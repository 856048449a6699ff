#pragma once

#include "Types/String.h"

#include "Message/Types/Messages.h"

namespace Stabilization {

// The course of a stabilization of the file whose path object is the target.
struct FileStabilizeNotification : ::Message::Types::Message<Types::String>
{
    enum Status
    {
        StatusRunning = 0,   // progress changed
        StatusCreated = 1,   // finished with a new copy at `output`
        StatusReused = 2,    // finished with an existing copy at `output`
        StatusFailed = 3,    // finished without a copy; `output` is empty, see `errorCode`
        StatusCancelled = 4, // the task was cancelled
    };

    double progress = 0.0;
    // Lives only while the notification is delivered; null unless the task ended.
    Types::String const* output = nullptr;
    int status = StatusRunning;
    // A processing error code, 0 when none.
    int errorCode = 0;
};

} // namespace Stabilization
