#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Sorts [first, last) by `less`, equal elements in the order they come. Lists read in the
// order of the clips' addresses mostly come in a few ascending runs, clips being made in
// timeline order: neighbouring runs are merged pairwise, pass after pass, which costs a pass
// over the list for every doubling of the runs merged instead of a sort. A list of many runs,
// no better than unordered, is sorted at once.
template <class Iterator, class Less>
void sortRuns(Iterator first, Iterator last, Less less)
{
    std::size_t constexpr mostRuns = 64;
    // Where each run starts, and the end.
    std::vector<Iterator> bounds{first};
    for (Iterator at = first; at != last; ++at)
    {
        if (at == first || !less(*at, *std::prev(at)))
            continue;
        if (bounds.size() == mostRuns)
        {
            std::stable_sort(first, last, less);
            return;
        }
        bounds.push_back(at);
    }
    bounds.push_back(last);
    // Each pass merges the first run with the second, the third with the fourth and so on; an
    // odd run at the end waits for the next pass. Merging neighbours keeps equal elements in
    // order.
    while (bounds.size() > 2)
    {
        std::size_t kept = 1;
        for (std::size_t run = 0; run + 1 < bounds.size(); run += 2)
        {
            if (run + 2 < bounds.size())
            {
                std::inplace_merge(bounds[run], bounds[run + 1], bounds[run + 2], less);
                bounds[kept++] = bounds[run + 2];
            }
            else
            {
                bounds[kept++] = bounds[run + 1];
            }
        }
        bounds.resize(kept);
    }
}
