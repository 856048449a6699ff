#pragma once

#include "Capture/Audio.h"

#include "Message/Types/Messages.h"

#include <QString>

namespace Capture {

// A recording that ended before it was stopped: its device or the sound server went away, the
// disk filled up, or its end took too long. What was recorded stays in its file, which reaches
// the project as any stopped recording does. Sent with the record as the target, after the
// change that ends its recording.
struct RecordingEndedEarlyNotification : ::Message::Types::Message<Audio>
{
    QString filePath;
    // "The recording ended early: " and the cause, for the user.
    QString text;
};

} // namespace Capture
