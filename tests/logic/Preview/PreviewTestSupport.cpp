/*
 * Collects a composition's ranges without its root and sorts them by start, then by end, so that
 * tests can compare them whatever order the composition keeps them in.
 */
#include "PreviewTestSupport.h"

#include <algorithm>

namespace PreviewTest {

std::vector<Composition::Range const*> pictureRangesOf(Composition::Object const& composition)
{
    std::vector<Composition::Range const*> ranges;
    for (Composition::Range const* range : composition.ranges)
    {
        if (range != composition.range)
            ranges.push_back(range);
    }
    std::sort(ranges.begin(), ranges.end(), [](auto const* left, auto const* right) {
        return left->from != right->from ? left->from < right->from : left->to < right->to;
    });
    return ranges;
}

} // namespace PreviewTest
