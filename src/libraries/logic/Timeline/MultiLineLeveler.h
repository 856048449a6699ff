#pragma once

#include <iterator>
#include <map>
#include <set>
#include <utility>

// How MultiLineLeveler reads an item: where it begins, where it ends and whether it has an
// identity (only an item with an identity can be made active). The default reads the members
// `begin` and `end` of a value type, and every value has an identity. An item type that keeps
// its extent elsewhere, such as a pointer to a scene item, specialises this struct; a pointer
// should answer hasIdentity() with false for null.
template <class T>
struct MultiLineLevelerTraits
{
    static double begin(T const& item)
    {
        return item.begin;
    }

    static double end(T const& item)
    {
        return item.end;
    }

    static bool hasIdentity(T const&)
    {
        return true;
    }
};

// Spreads items with a begin and an end over numbered levels so that no two items on one level
// overlap. Items in the active set keep their level in a conflict; what they overlap moves one
// level up and becomes active there, so a conflict ripples upward level by level.
// T needs an operator< that orders by identity; the active set is ordered by it.
template <class T>
class MultiLineLeveler
{
public:
    using Traits = MultiLineLevelerTraits<T>;

    // Orders the items of one level by begin. Items with equal begins compare equivalent, and a
    // multiset inserts an item after its equivalents, so those keep the order of insertion.
    struct PositionOrder
    {
        bool operator()(T const& a, T const& b) const
        {
            return Traits::begin(a) < Traits::begin(b);
        }
    };

    using Level = std::multiset<T, PositionOrder>;
    using LevelMap = std::map<int, Level>;
    using ActiveSet = std::set<T>;

    // Resolves the overlaps of every level with the item as the only active one.
    static void activate(LevelMap& levels, T const& item, bool keepLevels)
    {
        ActiveSet active;
        if (Traits::hasIdentity(item))
        {
            active.insert(item);
        }
        activate(levels, active, keepLevels);
    }

    // Resolves the overlaps of every level, from the lowest up. Without keepLevels the levels
    // are first renumbered 0, 1, 2 ... in their order, which closes the gaps between them.
    static void activate(LevelMap& levels, ActiveSet active, bool keepLevels)
    {
        LevelMap working;
        if (keepLevels)
        {
            working.swap(levels);
        }
        else
        {
            int number = 0;
            for (auto& entry : levels)
            {
                working[number++] = std::move(entry.second);
            }
        }

        // Map iterators survive insertion, so the loop also reaches the levels that
        // resolveCollisions creates above the current one.
        for (auto level = working.begin(); level != working.end(); ++level)
        {
            resolveCollisions(working, level->first, active);
        }
        levels.swap(working);
    }

    // Resolves the overlaps of one level: of two overlapping items the active one stays and the
    // other moves to the level above, where it becomes active. An item that does not overlap
    // the last one that stayed stays too; touching items do not overlap.
    static void resolveCollisions(LevelMap& levels, int level, ActiveSet& active)
    {
        Level& items = levels[level];
        if (items.empty())
        {
            return;
        }

        auto stayed = items.begin();
        double previousEnd = Traits::end(*stayed);
        auto item = std::next(stayed);
        while (item != items.end())
        {
            bool const overlaps = Traits::begin(*item) < previousEnd;
            if (overlaps && active.count(*item) == 0)
            {
                active.insert(*item);
                item = moveToLevel(levels, item, level, level + 1);
                continue;
            }
            if (overlaps)
            {
                active.insert(*stayed);
                moveToLevel(levels, stayed, level, level + 1);
            }
            stayed = item;
            previousEnd = Traits::end(*item);
            ++item;
        }
    }

    // Moves one item from level `from` to level `to` (created if missing), after any items there
    // with the same begin. Returns the iterator of the item that followed it on level `from`.
    static typename Level::iterator moveToLevel(
        LevelMap& levels, typename Level::iterator item, int from, int to)
    {
        T const moved = *item;
        auto const following = levels.at(from).erase(item);
        levels[to].insert(moved);
        return following;
    }
};
