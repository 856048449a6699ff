#pragma once

#include "Capture/Audio.h"

#include "Message/Types/Messages.h"

#include <QStringList>

namespace Capture {

// The recordings that an earlier run left cut short (a kill or a crash while recording), made
// whole, to offer to the user; sent with a null target.
struct RecoveredRecordingsNotification : ::Message::Types::Message<Audio>
{
    QStringList filePaths;
};

} // namespace Capture
