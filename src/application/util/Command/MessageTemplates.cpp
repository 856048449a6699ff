// The one copy of the message framework's templates over the command messages.
#include "Command/Messages.h"

MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Command::ReadyNotification)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Command::FileAddRequest)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(Command::ShowToolsPageRequest)
