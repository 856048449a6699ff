/*
 * Computes linear progress without clamping: from 100 to 300, time 150 gives 0.25 and time 400
 * gives 1.5.
 */
#include "Zanvel/Proc/TimeToProgress.h"

namespace Zanvel {
namespace Proc {

double TimeToProgress::Linear(long long const& t, long long const& start, long long const& end)
{
    if (end == start)
        return t < start ? 0.0 : 1.0;
    return static_cast<double>(t - start) / static_cast<double>(end - start);
}

} // namespace Proc
} // namespace Zanvel
