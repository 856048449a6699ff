#include "Timeline/RunSort.h"
#include "Timeline/KeptOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Keys with a tag that tells equal keys apart: the result must be the stable sort's, whether the
// list comes in a few runs or in many.
TEST(RunSort, SortsAsAStableSortWhateverTheRuns)
{
    using Entry = std::pair<int, int>;
    auto const byKey = [](Entry const& a, Entry const& b) { return a.first < b.first; };
    std::vector<std::vector<int>> keyLists = {
        {},
        {7},
        {1, 2, 2, 3},
        // Two clips that swapped places in a line made in order.
        {4, 0, 8, 12, 16},
        {0, 4, 8, 16, 12, 20},
        // Runs that share keys, the later runs' equal keys coming after the earlier ones'.
        {3, 5, 5, 1, 5, 9, 0, 5},
        {2, 2, 2, 2},
        // More runs than are merged one by one.
        {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5},
        {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
        // Runs of different lengths, an odd one left for the next pass, sharing keys.
        {5, 6, 1, 2, 3, 4, 5, 0, 5, 9, 2, 2, 7, 1, 5, 6, 6, 0, 3, 3, 8, 4, 5, 1, 1, 9, 2, 6, 0},
    };
    // Many runs of a few keys each, below and above the count that is sorted at once.
    for (int runs : {40, 63, 64, 65, 200})
    {
        std::vector<int> keys;
        for (int run = 0; run < runs; ++run)
        {
            for (int step = 0; step < 1 + run % 4; ++step)
                keys.push_back((run * 7 + step * 3) % 23 + step);
        }
        keyLists.push_back(keys);
    }
    for (std::vector<int> const& keys : keyLists)
    {
        std::vector<Entry> entries;
        for (int key : keys)
            entries.emplace_back(key, static_cast<int>(entries.size()));
        std::vector<Entry> expected = entries;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        sortRuns(entries.begin(), entries.end(), byKey);
        EXPECT_EQ(entries, expected) << "list of " << keys.size() << " keys";
    }
}

// Keys that are all different, in runs below and above the count that is sorted at once.
TEST(RunSort, SortsDistinctKeysWhateverTheRuns)
{
    for (int runs : {1, 2, 63, 64, 65, 200})
    {
        // Each run ascends and starts below the end of the one before.
        std::vector<int> keys;
        for (int run = 0; run < runs; ++run)
        {
            for (int step = 0; step < 1 + run % 4; ++step)
                keys.push_back(step * runs + runs - 1 - run);
        }
        std::vector<int> expected = keys;
        std::sort(expected.begin(), expected.end());
        sortDistinctRuns(keys.begin(), keys.end(), std::less<int>());
        EXPECT_EQ(keys, expected) << runs << " runs";
    }
}

// One list after another through the same kept order, the keys kept or changed: each comes out
// as a stable sort of its own, whatever order the one before left.
TEST(KeptOrder, SortsEachListAsAStableSortWhateverOrderWasKept)
{
    struct Step
    {
        std::vector<char> keys;
        std::vector<int> values;
    };
    std::vector<Step> steps = {
        {{'a', 'b', 'c', 'd', 'e'}, {8, 0, 12, 4, 16}},
        // The first two swap places.
        {{'a', 'b', 'c', 'd', 'e'}, {0, 8, 12, 4, 16}},
        // Two become equal: the first listed comes first, though the order kept has the other first.
        {{'a', 'b', 'c', 'd', 'e'}, {4, 8, 12, 4, 16}},
        {{'a', 'b', 'c', 'd', 'e'}, {12, 8, 4, 4, 16}},
        // A key goes, one comes.
        {{'b', 'c', 'd', 'e'}, {8, 4, 4, 0}},
        {{'b', 'c', 'd', 'f'}, {8, 4, 4, 0}},
        {{}, {}},
        {{'b', 'c', 'd', 'f'}, {1, 1, 1, 1}},
    };
    // A long list far from its keys' order, then a few of its values moved.
    Step many;
    for (int index = 0; index < 300; ++index)
    {
        many.keys.push_back(static_cast<char>(index % 100));
        many.values.push_back((index * 37) % 101);
    }
    steps.push_back(many);
    many.values[3] = 50;
    many.values[250] = many.values[17];
    steps.push_back(many);
    KeptOrder<char> order;
    for (std::size_t step = 0; step < steps.size(); ++step)
    {
        std::vector<int> const& values = steps[step].values;
        std::vector<std::uint32_t> expected(values.size());
        std::iota(expected.begin(), expected.end(), std::uint32_t(0));
        std::stable_sort(expected.begin(), expected.end(),
                         [&values](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
        EXPECT_EQ(order.sort(steps[step].keys, values, std::less<int>()), expected) << "step " << step;
    }
}

// An order the keys alone decide: the same keys again take the kept order, other keys their own.
TEST(KeptOrder, SortsByKeysAsAStableSortOfTheKeys)
{
    std::vector<std::vector<char>> const lists = {{'c', 'a', 'b'}, {'c', 'a', 'b'}, {'a', 'c', 'b', 'a'},
                                                  {'a', 'c', 'b', 'a'}, {}, {'b', 'a'}, {'c', 'a', 'b'}};
    KeptOrder<char> order;
    for (std::size_t step = 0; step < lists.size(); ++step)
    {
        std::vector<char> const& keys = lists[step];
        std::vector<std::uint32_t> expected(keys.size());
        std::iota(expected.begin(), expected.end(), std::uint32_t(0));
        std::stable_sort(expected.begin(), expected.end(),
                         [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        EXPECT_EQ(order.sortByKeys(keys, keys, std::less<char>()), expected) << "step " << step;
    }
}

} // namespace
