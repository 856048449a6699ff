#pragma once

// The median of a bench's samples: the middle one, the upper of the two middle ones for an even
// count; not a number for none.

#include <algorithm>
#include <cmath>
#include <vector>

namespace Bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace Bench
