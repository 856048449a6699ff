#pragma once

#include "Zanvel/Exception.h"

namespace Zanvel {
namespace Proc {

// A media operation failed: a file that cannot be opened or decoded, a frame that cannot be
// made, a stream used after it was terminated. Thrown with ZANVEL_THROW.
class ProcException : public virtual Exception
{
};

// A filter, effect or stream was set up or called in a way it does not support.
class FilterException : public virtual ProcException
{
};

} // namespace Proc
} // namespace Zanvel
