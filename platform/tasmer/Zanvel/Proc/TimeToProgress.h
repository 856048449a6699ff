#pragma once

namespace Zanvel {
namespace Proc {

// Progress functions of effects: where time `t` lies within [start, end], 0 at the start and
// 1 at the end.
class TimeToProgress
{
public:
    // (t - start) / (end - start). An empty interval (end == start) has no inside: the
    // progress is 0 before it and 1 from it on, never a division by zero.
    static double Linear(long long const& t, long long const& start, long long const& end);
};

} // namespace Proc
} // namespace Zanvel
