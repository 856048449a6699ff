#pragma once

#include <QString>

namespace Zanvel {
namespace Util {

// Whether a folder path can be used for output: absolute, within the system's length limits,
// and with no part of it an existing file that is not a folder. False with a translated
// reason in `error` (when given) otherwise.
bool IsThisPathValid(QString const& path, QString* error);

// Whether a new file can be created in the existing folder (tried with a temporary file that
// is removed again).
bool CanCreateFileIn(QString const& folder);

} // namespace Util
} // namespace Zanvel
