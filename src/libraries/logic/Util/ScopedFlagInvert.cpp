#include "Util/ScopedFlagInvert.h"

namespace Zanvel {
namespace Util {

// Both actions invert rather than assign, so a guard on a flag that is already set clears it
// for the scope and sets it again afterwards.
ScopedFlagInvert::ScopedFlagInvert(bool& flag)
    : ScopedFunctionCall([&flag] { flag = !flag; }, [&flag] { flag = !flag; }, true)
{
}

} // namespace Util
} // namespace Zanvel
