#pragma once

#include "Zanvel/Exception.h"

namespace Zanvel {
namespace ClientAPI {

// A media file that cannot be opened or read: missing, not a regular file, of a refused or
// unknown format, damaged. The description names the file and the reason.
class SourceError : public Exception
{
};

} // namespace ClientAPI
} // namespace Zanvel
