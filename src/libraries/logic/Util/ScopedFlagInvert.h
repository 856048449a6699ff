#pragma once

#include "Zanvel/Util/ScopedFunctionCall.h"

namespace Zanvel {
namespace Util {

// Inverts a flag for the lifetime of a scope, also when an exception leaves it. Used as a
// re-entrancy guard: test the flag, return when it is set, otherwise guard the rest of the scope.
class ScopedFlagInvert : public ScopedFunctionCall
{
public:
    explicit ScopedFlagInvert(bool& flag);
};

} // namespace Util
} // namespace Zanvel
