/*
 * Keeps depth and flag in step; a surplus unlock throws before touching either, so the depth
 * cannot fall below 0.
 */
#include "Zanvel/RecursiveBoolLock.h"

#include <stdexcept>

namespace Zanvel {

void RecursiveBoolLock::lock()
{
    if (depth_++ == 0)
        locked_ = true;
}

void RecursiveBoolLock::unlock()
{
    if (depth_ == 0)
        throw std::logic_error("RecursiveBoolLock::unlock: not locked");
    if (--depth_ == 0)
        locked_ = false;
}

} // namespace Zanvel
