/*
 * Checks how a leveler spreads overlapping items over numbered levels, so that no two items on a
 * level overlap and the active ones are favoured. Each table case builds a level map from plain
 * lists, runs the activation on it in place, then reduces the map to ids per level for comparison.
 * Further tests call the single-item activation, the ordered insert and the move between levels
 * directly. The last test repeats the activation with items held by pointer, which needs its own
 * traits.
 */
#include "Timeline/MultiLineLeveler.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// An item with an extent and an id; the id is its identity.
struct Item
{
    double begin;
    double end;
    int id;
};

// Only ids are compared, so two items with one id are equivalent whatever their extents. Items
// within one case therefore need different ids, which is also how the results tell them apart.
bool operator<(Item const& a, Item const& b)
{
    return a.id < b.id;
}

using Leveler = MultiLineLeveler<Item>;
// The items of each level, in the order they are inserted.
using Input = std::vector<std::pair<int, std::vector<Item>>>;
// The ids of each level, in position order.
using Ids = std::map<int, std::vector<int>>;

Leveler::LevelMap levelMap(Input const& input)
{
    Leveler::LevelMap levels;
    for (auto const& level : input)
    {
        // Creates the level also when it has no items.
        auto& items = levels[level.first];
        for (auto const& item : level.second)
        {
            items.insert(item);
        }
    }
    return levels;
}

Ids idsOf(Leveler::LevelMap const& levels)
{
    Ids ids;
    for (auto const& level : levels)
    {
        // Makes an entry even for a level without items, so an empty level left behind by the
        // leveler would fail the comparison.
        auto& line = ids[level.first];
        for (auto const& item : level.second)
        {
            line.push_back(item.id);
        }
    }
    return ids;
}

Leveler::ActiveSet activeSet(std::vector<Item> const& items)
{
    return Leveler::ActiveSet(items.begin(), items.end());
}

// B overlaps each of the other three. A also overlaps D (4000 to 5000) but ends before C begins,
// and D only touches C at 6000.
Item const A{0, 5000, 1};
Item const B{3000, 8000, 2};
Item const C{6000, 9000, 3};
Item const D{4000, 6000, 4};

struct Case
{
    std::string name;
    Input input;
    std::vector<Item> active;
    // When false, the levels are renumbered without gaps from 0; when true, their numbers stay,
    // gaps included.
    bool keepLevels;
    Ids expected;
};

TEST(MultiLineLeveler, ResolvesOverlapsInFavourOfTheActiveItems)
{
    // Begins exactly where A ends, at 5000, which does not count as an overlap.
    Item const touching{5000, 9000, 5};
    Item const sameBegin{0, 2000, 6};
    // All three overlap each other. The first stays on level 0 and the other two go up; 8 reaches
    // level 1 first, then 9 arrives there and pushes it on to level 2, so the later item ends up
    // lower.
    Item const longFirst{0, 10, 7};
    Item const second{2, 12, 8};
    Item const third{4, 14, 9};
    Item const early{0, 1000, 10};

    std::vector<Case> const cases = {
        {"the active item stays, the item it overlaps moves up", {{0, {A, B}}}, {B}, false,
            {{0, {2}}, {1, {1}}}},
        {"the active first item stays, the later one moves up", {{0, {A, B}}}, {A}, false,
            {{0, {1}}, {1, {2}}}},
        {"an item pushed up pushes what it overlaps there", {{0, {A, B}}, {1, {D}}}, {B}, false,
            {{0, {2}}, {1, {1}}, {2, {4}}}},
        {"an item pushed up pushes the item with its begin that was there first",
            {{0, {A, B}}, {1, {early}}}, {B}, false, {{0, {2}}, {1, {1}}, {2, {10}}}},
        {"touching items stay together", {{0, {A, touching}}}, {touching}, false,
            {{0, {1, 5}}}},
        {"without active items the later of two overlapping items moves up", {{0, {A, B}}}, {},
            false, {{0, {1}}, {1, {2}}}},
        {"an item after a moved one is measured against the one that stayed",
            {{0, {A, B, C}}}, {A}, false, {{0, {1, 3}}, {1, {2}}}},
        {"an item after the active one is measured against the active one", {{0, {A, B, C}}},
            {B}, false, {{0, {2}}, {1, {1, 3}}}},
        {"items pushed up together settle on the levels above",
            {{0, {longFirst, second, third}}}, {}, false, {{0, {7}}, {1, {9}}, {2, {8}}}},
        {"of two items with one begin the one inserted first stays", {{0, {A, sameBegin}}}, {},
            false, {{0, {1}}, {1, {6}}}},
        {"of two items with one begin the one inserted first stays, reversed",
            {{0, {sameBegin, A}}}, {}, false, {{0, {6}}, {1, {1}}}},
    };

    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto levels = levelMap(c.input);
        Leveler::activate(levels, activeSet(c.active), c.keepLevels);
        EXPECT_EQ(idsOf(levels), c.expected);
    }
}

TEST(MultiLineLeveler, RenumbersTheLevelsUnlessToldToKeepThem)
{
    // Shows that renumbering comes before levelling: level 3 becomes 1, so A, pushed up by B,
    // meets D there and sends it to level 2, while this item stays on 1. Levelling first would
    // have left it beside D.
    Item const late{9000, 9500, 5};

    std::vector<Case> const cases = {
        {"levels 0 and 3 become 0 and 1", {{0, {A}}, {3, {B}}}, {A}, false,
            {{0, {1}}, {1, {2}}}},
        {"levels 0 and 3 stay with keep levels", {{0, {A}}, {3, {B}}}, {A}, true,
            {{0, {1}}, {3, {2}}}},
        {"negative levels are renumbered from 0", {{-2, {A}}, {5, {B}}}, {}, false,
            {{0, {1}}, {1, {2}}}},
        {"renumbered levels are levelled as one stack", {{0, {A, B}}, {3, {late, D}}}, {B},
            false, {{0, {2}}, {1, {1, 5}}, {2, {4}}}},
        {"a level pushed up into a gap keeps the levels above", {{0, {A, B}}, {3, {D}}}, {B},
            true, {{0, {2}}, {1, {1}}, {3, {4}}}},
    };

    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto levels = levelMap(c.input);
        Leveler::activate(levels, activeSet(c.active), c.keepLevels);
        EXPECT_EQ(idsOf(levels), c.expected);
    }
}

TEST(MultiLineLeveler, ActivatesOneItemByItsIdentity)
{
    auto levels = levelMap({{0, {A, B}}, {1, {D}}});
    // Another extent with B's identity: the active set finds items by identity alone.
    Leveler::activate(levels, Item{3000, 8000, B.id}, false);
    EXPECT_EQ(idsOf(levels), (Ids{{0, {2}}, {1, {1}}, {2, {4}}}));
}

TEST(MultiLineLeveler, LevelsKeepTheInsertionOrderOfEqualBegins)
{
    Leveler::Level level;
    // The ids are out of order on purpose, so that sorting equal begins by id would be noticed.
    for (int id : {3, 1, 2})
    {
        level.insert(Item{100, 200, id});
    }
    // Inserted last but begins first, so it must come out ahead of the others.
    level.insert(Item{50, 60, 4});

    std::vector<int> ids;
    for (auto const& item : level)
    {
        ids.push_back(item.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 1, 2}));
}

TEST(MultiLineLeveler, MoveToLevelPutsTheItemAfterItsEqualsAndReturnsTheFollowingOne)
{
    Item const first{100, 200, 1};
    Item const moved{300, 400, 2};
    Item const last{500, 600, 3};
    Item const resident{300, 350, 4};
    auto levels = levelMap({{0, {first, moved, last}}, {1, {resident}}});

    // The result points into the source level, at the item after the moved one, so a caller can go
    // on walking that level.
    auto following = Leveler::moveToLevel(levels, std::next(levels[0].begin()), 0, 1);
    ASSERT_NE(following, levels[0].end());
    EXPECT_EQ(following->id, last.id);
    EXPECT_EQ(idsOf(levels), (Ids{{0, {1, 3}}, {1, {4, 2}}}));

    // Level 5 does not exist yet and is created by the move, without filling in levels 2 to 4.
    // Moving a level's last item returns that level's end.
    following = Leveler::moveToLevel(levels, std::prev(levels[0].end()), 0, 5);
    EXPECT_EQ(following, levels[0].end());
    EXPECT_EQ(idsOf(levels), (Ids{{0, {1}}, {1, {4, 2}}, {5, {3}}}));
}

} // namespace

// Items held by pointer, as a view holds its scene items: a null pointer has no identity.
template <>
struct MultiLineLevelerTraits<Item const*>
{
    static double begin(Item const* item)
    {
        return item->begin;
    }

    static double end(Item const* item)
    {
        return item->end;
    }

    // Begin and end dereference their argument, so a level may hold only non-null pointers; null
    // is meaningful only as the item to activate.
    static bool hasIdentity(Item const* item)
    {
        return item != nullptr;
    }
};

namespace {

TEST(MultiLineLeveler, LevelsPointersWithoutActivatingNull)
{
    using PointerLeveler = MultiLineLeveler<Item const*>;
    auto levelsOf = [](PointerLeveler::LevelMap const& levels) {
        Ids ids;
        for (auto const& level : levels)
        {
            for (Item const* item : level.second)
            {
                ids[level.first].push_back(item->id);
            }
        }
        return ids;
    };

    PointerLeveler::LevelMap levels{{0, {&A, &B}}};
    PointerLeveler::activate(levels, &B, false);
    EXPECT_EQ(levelsOf(levels), (Ids{{0, {2}}, {1, {1}}}));

    levels = {{0, {&A, &B}}};
    // Null favours no item, so the result is that of an empty active set: A stays and the later B
    // moves up.
    PointerLeveler::activate(levels, nullptr, false);
    EXPECT_EQ(levelsOf(levels), (Ids{{0, {1}}, {1, {2}}}));
}

} // namespace
