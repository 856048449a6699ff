#pragma once

#include <limits>

namespace Zanvel {
namespace Player {

// Player times are signed microseconds; this value stands for "no time".
long long constexpr kNoTime = std::numeric_limits<long long>::min();

} // namespace Player
} // namespace Zanvel
