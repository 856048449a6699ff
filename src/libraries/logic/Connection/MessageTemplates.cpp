// The one copy of the message framework's templates over this domain's records.
#include "Connection/RawView.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Connection::RawObject)
