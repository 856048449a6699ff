/*
 * Reads the steady clock, which wall clock changes do not move, and converts spans to whole units,
 * truncating toward zero: 1999 microseconds give 1 millisecond.
 */
#include "Zanvel/Util/SteadyTime.h"

namespace Zanvel {
namespace Util {

SteadyTime SteadyTime::Now()
{
    return SteadyTime(std::chrono::steady_clock::now());
}

long long SteadyTime::Duration::Milliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(span_).count();
}

long long SteadyTime::Duration::Microseconds() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(span_).count();
}

} // namespace Util
} // namespace Zanvel
