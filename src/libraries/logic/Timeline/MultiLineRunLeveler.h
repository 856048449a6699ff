#pragma once

#include "Timeline/MultiLineLeveler.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

// Resolves the overlaps of a line kept in position order as MultiLineLeveler::activate does with
// its levels kept, but levels only the runs that hold a conflict.
//
// A run is a stretch of the line whose items' spans join up: the next run begins at an item that
// begins at or after the end of every item before it. The leveler never moves an item out of its
// run's stretch and compares items of one run only with each other, so the runs are levelled
// apart; a run where no two items of one level overlap keeps every level as it is. Finding the
// runs is one walk of the line, with no map but for the runs in conflict.
template <class T>
class MultiLineRunLeveler
{
public:
    using Leveler = MultiLineLeveler<T>;
    using Traits = typename Leveler::Traits;

    // An item of the line with its level: the one it starts from, and after level() the one it
    // takes. An item that keeps its level wins a conflict, as an active item does.
    struct Entry
    {
        T item;
        int level = 0;
        bool keeps = false;
    };

    // Resolves the line's conflicts in place. A line out of position order is first put in
    // order, items of equal begins keeping theirs, as the whole leveler takes them.
    static void level(std::vector<Entry>& line)
    {
        if (!inPositionOrder(line))
            std::stable_sort(line.begin(), line.end(), [](Entry const& a, Entry const& b) {
                return Traits::begin(a.item) < Traits::begin(b.item);
            });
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

    static bool inPositionOrder(std::vector<Entry> const& line)
    {
        for (std::size_t index = 1; index < line.size(); ++index)
        {
            if (Traits::begin(line[index].item) < Traits::begin(line[index - 1].item))
                return false;
        }
        return true;
    }

    // One past the last item of the run that begins at `first`.
    static std::size_t runEnd(std::vector<Entry> const& line, std::size_t first)
    {
        double reach = Traits::end(line[first].item);
        std::size_t next = first + 1;
        for (; next < line.size() && Traits::begin(line[next].item) < reach; ++next)
            reach = std::max(reach, Traits::end(line[next].item));
        return next;
    }

    // Whether an item of the run begins before the end of the item before it on its level. A
    // level the table does not reach counts as a conflict: the leveler then has the last word.
    static bool holdsConflict(std::vector<Entry> const& line, std::size_t first, std::size_t last, LevelEnds& ends)
    {
        for (std::size_t index = first; index < last; ++index)
        {
            Entry const& entry = line[index];
            if (entry.level < 0 || static_cast<std::size_t>(entry.level) >= ends.size())
                return true;
            auto& [run, end] = ends[static_cast<std::size_t>(entry.level)];
            if (run == first && Traits::begin(entry.item) < end)
                return true;
            run = first;
            end = Traits::end(entry.item);
        }
        return false;
    }

    // The whole leveler over the run's items, each inserted at the end of its level as the line
    // gives them.
    static void levelRun(std::vector<Entry>& line, std::size_t first, std::size_t last)
    {
        typename Leveler::LevelMap levels;
        typename Leveler::ActiveSet active;
        std::map<T, std::size_t> places;
        for (std::size_t index = first; index < last; ++index)
        {
            Entry const& entry = line[index];
            typename Leveler::Level& members = levels[entry.level];
            members.insert(members.end(), entry.item);
            if (entry.keeps)
                active.insert(entry.item);
            places.emplace(entry.item, index);
        }
        Leveler::activate(levels, active, true);
        for (auto const& [number, members] : levels)
        {
            for (T const& item : members)
                line[places.at(item)].level = number;
        }
    }
};
