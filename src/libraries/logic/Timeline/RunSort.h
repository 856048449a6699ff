#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Sorts [first, last) by `less`, equal elements in the order they come. Lists read in the
// order of the clips' addresses mostly come in a few ascending runs, clips being made in
// timeline order: neighbouring runs are merged pairwise, pass after pass, which costs a pass
// over the list for every doubling of the runs merged instead of a sort. A list of many runs,
// no better than unordered, is sorted at once by `sortAtOnce(first, last, less)`.
template <class Iterator, class Less, class SortAtOnce>
void mergeRuns(Iterator first, Iterator last, Less less, SortAtOnce sortAtOnce)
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
            sortAtOnce(first, last, less);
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

template <class Iterator, class Less>
void sortRuns(Iterator first, Iterator last, Less less)
{
    mergeRuns(first, last, less, [](Iterator from, Iterator to, Less by) { std::stable_sort(from, to, by); });
}

// The same for a `less` under which no two elements are equal: with no equal elements whose
// order to keep, a list of many runs takes the unstable sort, which moves less.
template <class Iterator, class Less>
void sortDistinctRuns(Iterator first, Iterator last, Less less)
{
    mergeRuns(first, last, less, [](Iterator from, Iterator to, Less by) { std::sort(from, to, by); });
}
