#pragma once

#include "Zanvel/Proc/ProcessingError.h"

#include <QString>

namespace Export {

// The translated text a user reads for a failed export or stabilization; empty for a
// cancelled run (code 8). Texts with a link are rich text. Safe on any thread.
QString describeTranscodingError(Zanvel::Proc::ProcessingError error);

} // namespace Export
