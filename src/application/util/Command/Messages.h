#pragma once

#include "Command/Object.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

#include <QString>

namespace Command {

// The main window takes commands from now on.
struct ReadyNotification : ::Message::Types::Message<Command::Object>
{
};

// Adds one file to the project.
struct FileAddRequest : ::Message::Types::Message<Command::Object>
{
    QString const& path;
};

// Shows the tools page, after the files of one command.
struct ShowToolsPageRequest : ::Message::Types::Message<Command::Object>
{
};

} // namespace Command

MESSAGE_EXTERN_MESSAGE_TEMPLATES(Command::ReadyNotification)
MESSAGE_EXTERN_MESSAGE_TEMPLATES(Command::FileAddRequest)
MESSAGE_EXTERN_MESSAGE_TEMPLATES(Command::ShowToolsPageRequest)
