#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Sorts [first, last) by `less`, equal elements in the order they come. Lists read in the
// order of the clips' addresses mostly come in a few ascending runs, clips being made in
// timeline order: each run is merged into those before it, which costs a pass over the list a
// run instead of a sort. A list of more runs is sorted at once.
template <class Iterator, class Less>
void sortRuns(Iterator first, Iterator last, Less less)
{
    std::size_t constexpr mostRuns = 8;
    std::vector<Iterator> starts;
    for (Iterator at = first; at != last; ++at)
    {
        if (at == first || !less(*at, *std::prev(at)))
            continue;
        if (starts.size() == mostRuns)
        {
            std::stable_sort(first, last, less);
            return;
        }
        starts.push_back(at);
    }
    for (std::size_t run = 0; run < starts.size(); ++run)
        std::inplace_merge(first, starts[run], run + 1 < starts.size() ? starts[run + 1] : last, less);
}
