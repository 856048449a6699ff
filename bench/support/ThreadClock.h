#pragma once

// The processor time of the calling thread: on a machine that other programs crowd, the time a
// run spent waiting for its core, which the wall clock counts, is left out.

#include <ctime>

namespace Bench {

inline double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace Bench
