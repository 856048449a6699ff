#pragma once

#include "Timeline/MultiLineLeveler.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

// Resolves the overlaps of a line kept in position order as MultiLineLeveler::activate does with
// its levels kept, on flat lists, and only in the runs that hold a conflict.
//
// A run is a stretch of the line whose items' spans join up: the next run begins at an item that
// begins at or after the end of every item before it. The leveler never moves an item out of its
// run's stretch and compares items of one run only with each other, so the runs are levelled
// apart; a run where no two items of one level overlap keeps every level as it is. Finding the
// runs is one walk of the line; each item's extent is read once.
template <class T>
class MultiLineRunLeveler
{
public:
    using Traits = typename MultiLineLeveler<T>::Traits;

    // An item of the line with its extent and its level: the one it starts from, and after
    // level() the one it takes. An item that keeps its level wins a conflict, as an active item
    // of MultiLineLeveler does; a lifted item keeps its level from then on.
    struct Entry
    {
        T item;
        double begin = 0;
        double end = 0;
        int level = 0;
        bool keeps = false;
    };

    static Entry entry(T const& item, int level, bool keeps)
    {
        return {item, Traits::begin(item), Traits::end(item), level, keeps};
    }

    // Resolves the line's conflicts in place. A line out of position order is first put in
    // order, items of equal begins keeping theirs, as the whole leveler takes them.
    static void level(std::vector<Entry>& line)
    {
        auto const byBegin = [](Entry const& a, Entry const& b) { return a.begin < b.begin; };
        if (!std::is_sorted(line.begin(), line.end(), byBegin))
            std::stable_sort(line.begin(), line.end(), byBegin);
        LevelEnds ends(line.size() + 1, {npos, 0.0});
        for (std::size_t first = 0; first < line.size();)
        {
            std::size_t const last = runEnd(line, first);
            if (holdsConflict(line, first, last, ends))
                levelRun(line, first, last);
            first = last;
        }
    }

private:
    static std::size_t constexpr npos = static_cast<std::size_t>(-1);
    // For each level from 0 to the line's length, the run that last put an item on it and where
    // that item ends.
    using LevelEnds = std::vector<std::pair<std::size_t, double>>;
    // The places in the line of one level's items, in position order.
    using Row = std::vector<std::size_t>;

    // One past the last item of the run that begins at `first`.
    static std::size_t runEnd(std::vector<Entry> const& line, std::size_t first)
    {
        double reach = line[first].end;
        std::size_t next = first + 1;
        for (; next < line.size() && line[next].begin < reach; ++next)
            reach = std::max(reach, line[next].end);
        return next;
    }

    // Whether an item of the run begins before the end of the item before it on its level. A
    // level the table does not reach counts as a conflict: levelling has the last word.
    static bool holdsConflict(std::vector<Entry> const& line, std::size_t first, std::size_t last, LevelEnds& ends)
    {
        for (std::size_t index = first; index < last; ++index)
        {
            Entry const& entry = line[index];
            if (entry.level < 0 || static_cast<std::size_t>(entry.level) >= ends.size())
                return true;
            auto& [run, end] = ends[static_cast<std::size_t>(entry.level)];
            if (run == first && entry.begin < end)
                return true;
            run = first;
            end = entry.end;
        }
        return false;
    }

    // From the lowest level up, each level's walk keeps or lifts its items; the lifted ones join
    // the level above after its own items of the same begin, in the order they were lifted.
    static void levelRun(std::vector<Entry>& line, std::size_t first, std::size_t last)
    {
        std::map<int, Row> rows;
        for (std::size_t index = first; index < last; ++index)
            rows[line[index].level].push_back(index);
        // Map iterators survive insertion, so the walk reaches the levels made above as it goes.
        for (auto row = rows.begin(); row != rows.end(); ++row)
        {
            Row lifted = walkLevel(line, row->second);
            if (lifted.empty())
                continue;
            int const above = row->first + 1;
            for (std::size_t index : lifted)
                line[index].level = above;
            auto const byBegin = [&line](std::size_t a, std::size_t b) { return line[a].begin < line[b].begin; };
            std::stable_sort(lifted.begin(), lifted.end(), byBegin);
            Row& upper = rows[above];
            Row merged;
            merged.reserve(upper.size() + lifted.size());
            std::merge(upper.begin(), upper.end(), lifted.begin(), lifted.end(), std::back_inserter(merged), byBegin);
            upper.swap(merged);
        }
    }

    // Of two overlapping items the one that keeps its level stays and the other is lifted, and
    // keeps its level from then on; of two that keep theirs the later stays. An item that does
    // not overlap the last one that stayed stays too. Gives the lifted items in the order lifted
    // and leaves the row with those that stayed.
    static Row walkLevel(std::vector<Entry>& line, Row& row)
    {
        Row stayedRow;
        Row lifted;
        stayedRow.reserve(row.size());
        for (std::size_t index : row)
        {
            Entry& item = line[index];
            bool const overlaps = !stayedRow.empty() && item.begin < line[stayedRow.back()].end;
            if (overlaps && !item.keeps)
            {
                item.keeps = true;
                lifted.push_back(index);
                continue;
            }
            if (overlaps)
            {
                line[stayedRow.back()].keeps = true;
                lifted.push_back(stayedRow.back());
                stayedRow.pop_back();
            }
            stayedRow.push_back(index);
        }
        row.swap(stayedRow);
        return lifted;
    }
};
