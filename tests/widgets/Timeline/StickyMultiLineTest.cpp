#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyMultiLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using Items = QList<QGraphicsItem*>;

// A multi-line from (0, 100), growing downward with levels 30 apart, on a scene of its own.
class MultiLineFixture : public ::testing::Test
{
protected:
    MultiLineFixture()
    {
        line.setOrigin(QPointF(0, 100));
    }

    // A new item inserted at x on a level; nothing is laid out.
    Box* insert(qreal x, qreal width, int level)
    {
        Box* const box = scene.addBox(width, 20);
        StickyArea::StickyPoint point = line.findStickyPoint(QPointF(x, 0), box);
        point.level = level;
        line.insertItem(point, box, false);
        return box;
    }

    int levelOf(QGraphicsItem* item)
    {
        return line.itemPoint(item).level;
    }

    StickyScene scene;
    StickyMultiLine line;
};

} // namespace

TEST_F(MultiLineFixture, AnEmptyLineOffersLevelZeroOnTheOriginsLine)
{
    StickyArea::StickyPoint const point = line.findStickyPoint(QPointF(40, 400), nullptr);
    EXPECT_EQ(point.level, 0);
    EXPECT_EQ(point.point, QPointF(40, 100));
}

// Levels in use and one fresh level on top are offered; a gap is not, and the fresh level wins
// only when it is strictly nearer.
TEST_F(MultiLineFixture, APointTakesTheNearestLevelOnOffer)
{
    insert(0, 50, 0);
    insert(200, 50, 2);
    line.updateLayout();
    ASSERT_EQ(levelOf(areaItems(line).last()), 2);
    struct Case
    {
        qreal y;
        int level;
    } const cases[] = {{0, 0}, {115, 0}, {129, 0}, {131, 2}, {175, 2}, {176, 3}, {900, 3}};
    for (Case const& c : cases)
    {
        StickyArea::StickyPoint const point = line.findStickyPoint(QPointF(10, c.y), nullptr);
        EXPECT_EQ(point.level, c.level) << c.y;
        EXPECT_EQ(point.point.y(), 100 + 30 * c.level) << c.y;
    }
}

TEST_F(MultiLineFixture, LevelsAreLaidOutAwayFromTheOriginInTheAreasDirection)
{
    Box* const low = insert(0, 50, 0);
    Box* const high = insert(0, 50, 1);
    line.updateLayout();
    EXPECT_EQ(low->y(), 100);
    EXPECT_EQ(high->y(), 130);
    line.setVerticalDirection(StickyArea::Up);
    EXPECT_EQ(high->y(), 70);
    EXPECT_EQ(line.levelY(3), 10);
}

TEST_F(MultiLineFixture, ANewItemKeepsItsLevelAndPushesTheOldOneUp)
{
    Box* const old = insert(0, 100, 0);
    line.storeKeyState();
    Box* const fresh = insert(50, 100, 0);
    line.updateLayout();
    EXPECT_EQ(levelOf(fresh), 0);
    EXPECT_EQ(levelOf(old), 1);
    EXPECT_EQ(old->y(), 130);
}

// Of two overlapping items the later one moves up; a pushed item has priority on its new
// level, so what it overlaps there moves on; items that only touch share a level.
TEST(StickyMultiLineLevels, LevelMapsNumberLevelsFromZeroWithoutOverlaps)
{
    struct Item
    {
        qreal x;
        qreal width;
        int state;
        int level;
    };
    QList<QList<Item>> const cases = {
        {{0, 100, 500, 0}, {0, 100, 530, 1}, {0, 100, 560, 2}},
        {{0, 100, 500, 2}, {0, 100, 470, 1}, {0, 100, 440, 0}},
        // long, inside it, touching it, and one above overlapping the inside one.
        {{0, 300, 0, 0}, {100, 50, 0, 1}, {300, 100, 0, 0}, {120, 200, 1, 2}},
        // Both pushed items have priority on level 1: the earlier one moves on.
        {{0, 100, 0, 0}, {1, 100, 0, 2}, {2, 100, 0, 1}},
        // Levels are closed up, never merged.
        {{0, 100, -40, 0}, {500, 100, 9, 1}},
    };
    for (int c = 0; c < cases.size(); ++c)
    {
        QList<Item> const& items = cases[c];
        StickyScene scene;
        QMap<QGraphicsItem*, int> state;
        QList<QGraphicsItem*> boxes;
        for (Item const& item : items)
        {
            boxes.append(scene.addBox(item.width, 10, QPointF(item.x, 0)));
            state.insert(boxes.last(), item.state);
        }
        StickyLevelMap const map = getLevelMap(state);
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(itemLevel(map, boxes[i]), items[i].level) << "case " << c << " item " << i;
    }
}

// Up counts y away from the origin upward: 500, 470 and 440 become 0, 1 and 2 there too.
TEST(StickyMultiLineLevels, AnUpwardLineReadsLevelsUpward)
{
    StickyScene scene;
    StickyMultiLine line;
    line.setVerticalDirection(StickyArea::Up);
    line.setOrigin(QPointF(0, 500));
    Items group;
    for (qreal y : {500, 470, 440})
        group.append(scene.addBox(100, 10, QPointF(0, y)));
    line.insertItems(line.findStickyPoint(QPointF(0, 500), group[0]), group[0], group);
    line.updateLayout();
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(line.itemPoint(group[level]).level, level);
    EXPECT_EQ(group[2]->y(), 440);
}

// The base level is raised to zero: the lead lands one level up, its companion on level 0.
TEST_F(MultiLineFixture, ADropKeepsTheGroupsLevelsAroundTheLead)
{
    Box* const companion = scene.addBox(100, 20, QPointF(500, 300));
    Box* const lead = scene.addBox(100, 20, QPointF(520, 330));
    line.insertItems(line.findStickyPoint(QPointF(200, 100), lead), lead, {companion, lead});
    line.updateLayout();
    EXPECT_EQ(levelOf(companion), 0);
    EXPECT_EQ(levelOf(lead), 1);
    EXPECT_EQ(lead->pos(), QPointF(200, 130));
    EXPECT_EQ(companion->pos(), QPointF(180, 100));
}

TEST_F(MultiLineFixture, AStartingDragStacksTheGroupOnTheLeadsLevel)
{
    Items group{scene.addBox(50, 10, QPointF(0, 100)), scene.addBox(50, 10, QPointF(300, 131)),
                scene.addBox(50, 10, QPointF(20, 300))};
    line.alignItems(group[1], group);
    EXPECT_EQ(group[0]->pos(), QPointF(0, 101));
    EXPECT_EQ(group[1]->pos(), QPointF(300, 131));
    EXPECT_EQ(group[2]->pos(), QPointF(20, 161));
}

TEST_F(MultiLineFixture, FollowedItemsEachTakeTheLevelNearestToThem)
{
    Box* const a = insert(0, 50, 0);
    Box* const b = insert(100, 50, 1);
    line.updateLayout();
    line.moveItems({&line, QPointF(200, 130), 0, -1}, a, {a, b});
    line.updateLayout();
    EXPECT_EQ(a->pos(), QPointF(200, 130));
    EXPECT_EQ(b->pos(), QPointF(300, 160));
    EXPECT_EQ(levelOf(a), 1);
    EXPECT_EQ(levelOf(b), 2);
}

TEST_F(MultiLineFixture, ALayoutWithoutAnItemReappliesTheLevelsAsTheyAre)
{
    Box* const a = insert(0, 100, 0);
    Box* const b = insert(200, 100, 0);
    line.storeKeyState();
    line.updateLayout();
    b->setPos(50, 999);
    line.updateLayout(nullptr);
    EXPECT_EQ(levelOf(b), 0);
    EXPECT_EQ(b->pos(), QPointF(50, 100));
    line.updateLayout(b);
    EXPECT_EQ(levelOf(b), 0);
    EXPECT_EQ(levelOf(a), 1);
}

// Levels placed while the line is frozen are resolved at its next layout, all at once: a line
// filled from a document lays out once, and overlapping items still end on levels of their own.
TEST_F(MultiLineFixture, ResolvesLevelsPlacedWhileFrozenAtTheNextLayout)
{
    line.frozen = true;
    Box* const first = insert(0, 100, 0);
    Box* const second = insert(50, 100, 0);
    Box* const apart = insert(300, 100, 0);
    line.frozen = false;
    line.updateLayout(nullptr);
    EXPECT_NE(levelOf(first), levelOf(second));
    EXPECT_EQ(std::min(levelOf(first), levelOf(second)), 0);
    EXPECT_EQ(levelOf(apart), 0);
    EXPECT_EQ(first->y(), line.levelY(levelOf(first)));
    EXPECT_EQ(second->y(), line.levelY(levelOf(second)));
}

// A placeholder moved step by step over an item pushes it aside only while it overlaps it.
TEST_F(MultiLineFixture, APlaceholderPushesAnItemOnlyWhileItOverlapsIt)
{
    Box* const resting = insert(200, 100, 0);
    line.storeKeyState();
    Box* const placeholder = scene.addBox(100, 20);
    line.insertItem(line.findStickyPoint(QPointF(0, 100), placeholder), placeholder, true);
    line.updateLayout();
    struct Step
    {
        qreal x;
        int restingLevel;
    } const steps[] = {{50, 0}, {150, 1}, {250, 1}, {300, 0}, {450, 0}};
    for (Step const& step : steps)
    {
        line.moveItem(line.findStickyPoint(QPointF(step.x, 100), placeholder), placeholder);
        line.updateLayout();
        EXPECT_EQ(levelOf(resting), step.restingLevel) << step.x;
        EXPECT_EQ(levelOf(placeholder), 0) << step.x;
    }
}

// Levels read from a project may be anything: a placement never goes below level 0 or above
// the number of items, so nothing lands thousands of pixels away or on another tape.
TEST_F(MultiLineFixture, PlacedLevelsAreClampedToTheItemCount)
{
    struct Case
    {
        int level;
        int placed;
    } const cases[] = {
        {1'000'000'000, 3},
        {std::numeric_limits<int>::max(), 3},
        {-7, 0},
        {std::numeric_limits<int>::min(), 0},
        {2, 2},
    };
    for (Case const& c : cases)
    {
        StickyScene fresh;
        StickyMultiLine area;
        area.setOrigin(QPointF(0, 100));
        for (int x : {0, 1000})
        {
            Box* const box = fresh.addBox(50, 20);
            area.insertItem({&area, QPointF(x, 100), 0, -1}, box, false);
        }
        Box* const placed = fresh.addBox(50, 20);
        area.insertItem({&area, QPointF(500, 100), c.level, -1}, placed, false);
        area.updateLayout();
        EXPECT_EQ(area.itemPoint(placed).level, c.placed) << c.level;
        EXPECT_EQ(placed->y(), 100 + 30 * c.placed) << c.level;

        area.moveItem({&area, QPointF(500, 100), c.level, -1}, placed);
        area.updateLayout();
        EXPECT_EQ(area.itemPoint(placed).level, c.placed) << c.level;
        EXPECT_LE(area.height(), 30 * 3 + 20) << c.level;
    }
}

namespace {

// A line of titles as a document lays them out: 6 long every 2, on levels 0, 1, 2 in turn.
class StaggeredLineFixture : public ::testing::Test
{
protected:
    static int constexpr count = 60;

    StaggeredLineFixture()
    {
        line.setOrigin(QPointF(0, 100));
        line.frozen = true;
        for (int index = 0; index < count; ++index)
        {
            Box* const box = scene.addBox(60, 20);
            line.insertItem({&line, QPointF(index * 20.0, 100), index % 3, -1}, box, false);
            boxes.push_back(box);
        }
        line.frozen = false;
        line.updateLayout(nullptr);
        // As a change of the document finds it: no drag's key state.
        line.resetKeyState();
    }

    struct Move
    {
        int box;
        qreal x;
        int level;
    };

    // What a layout of the whole line gives once the moves are made: every item starts from the
    // level it has, or the one it is moved to, and the one moved last keeps its own.
    QMap<QGraphicsItem*, int> wholeLayout(std::vector<Move> const& moves)
    {
        using Leveler = MultiLineRunLeveler<QGraphicsItem*>;
        QMap<QGraphicsItem*, int> start;
        for (QGraphicsItem* item : areaItems(line))
            start.insert(item, line.itemPoint(item).level);
        QMap<QGraphicsItem*, qreal> x;
        for (QGraphicsItem* item : areaItems(line))
            x.insert(item, item->pos().x());
        for (Move const& move : moves)
        {
            start[boxes[static_cast<std::size_t>(move.box)]] = move.level;
            x[boxes[static_cast<std::size_t>(move.box)]] = move.x;
        }
        std::vector<Leveler::Entry> entries;
        for (auto item = start.cbegin(); item != start.cend(); ++item)
        {
            bool const last = !moves.empty() && item.key() == boxes[static_cast<std::size_t>(moves.back().box)];
            entries.push_back({item.key(), x.value(item.key()), x.value(item.key()) + 60, item.value(), last});
        }
        std::stable_sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.begin < b.begin; });
        Leveler::level(entries);
        QMap<QGraphicsItem*, int> levels;
        for (auto const& entry : entries)
            levels.insert(entry.item, entry.level);
        return levels;
    }

    void expectWholeLayout(QMap<QGraphicsItem*, int> const& expected, char const* name)
    {
        for (QGraphicsItem* item : areaItems(line))
        {
            int const index = static_cast<int>(std::find(boxes.begin(), boxes.end(), item) - boxes.begin());
            EXPECT_EQ(line.itemPoint(item).level, expected.value(item)) << name << ": box " << index;
            EXPECT_EQ(item->y(), line.levelY(expected.value(item))) << name << ": box " << index;
        }
        qreal bottom = 0;
        qreal right = 0;
        for (QGraphicsItem* item : areaItems(line))
        {
            bottom = std::max(bottom, item->sceneBoundingRect().bottom());
            right = std::max(right, item->sceneBoundingRect().right());
        }
        EXPECT_EQ(line.height(), bottom - 100) << name;
        EXPECT_EQ(line.width(), right) << name;
        EXPECT_EQ(itemXs(areaItems(line)), [&] {
            QList<qreal> xs = itemXs(areaItems(line));
            std::sort(xs.begin(), xs.end());
            return xs;
        }()) << name;
    }

    StickyScene scene;
    StickyMultiLine line;
    std::vector<Box*> boxes;
};

} // namespace

// Moves made while the line is frozen are laid out at its next layout around the moved items;
// whatever they disturb, near them or far along a level, ends as a layout of the whole line
// leaves it.
TEST_F(StaggeredLineFixture, MovesLaidOutAroundThemEndAsAWholeLayout)
{
    struct Case
    {
        char const* name;
        std::vector<Move> moves;
    } const cases[] = {
        // The titles of a master that changed places with the next one, and the last title
        // placed again where it stands, as a change of the document does.
        {"masters swapped", {{0, 40, 0}, {1, 60, 1}, {2, 0, 2}, {3, 20, 0}, {59, 59 * 20, 2}}},
        {"dragged before another on its level", {{30, 541, 0}}},
        {"dragged onto a level in use far along", {{10, 205, 2}, {40, 803, 1}}},
        {"lifted high", {{20, 401, 7}}},
        {"moved to the start", {{45, 3, 0}}},
        {"moved past the end", {{5, 2000, 0}}},
        {"only the last placed again", {{59, 59 * 20, 2}}},
    };
    for (Case const& c : cases)
    {
        QMap<QGraphicsItem*, int> const expected = wholeLayout(c.moves);
        line.frozen = true;
        for (Move const& move : c.moves)
            line.moveItem({&line, QPointF(move.x, 100), move.level, -1}, boxes[static_cast<std::size_t>(move.box)]);
        line.frozen = false;
        line.updateLayout(nullptr);
        expectWholeLayout(expected, c.name);
    }
}

// A title removed from the middle leaves room that the others do not take until one moves into
// it; one brought back, as an undo brings it, has priority where it lands.
TEST_F(StaggeredLineFixture, RemovalsAndReturnsEndAsAWholeLayout)
{
    Box* const removed = boxes[25];
    line.frozen = true;
    line.removeItem(removed);
    boxes.erase(boxes.begin() + 25);
    QMap<QGraphicsItem*, int> const afterRemoval = wholeLayout({{25, 505, 0}});
    line.moveItem({&line, QPointF(505, 100), 0, -1}, boxes[25]);
    line.frozen = false;
    line.updateLayout(nullptr);
    expectWholeLayout(afterRemoval, "removed from the middle");

    line.frozen = true;
    line.insertItem({&line, QPointF(500, 100), 1, -1}, removed, false);
    boxes.insert(boxes.begin() + 25, removed);
    QMap<QGraphicsItem*, int> const afterReturn = wholeLayout({{25, 500, 1}});
    line.frozen = false;
    line.updateLayout(nullptr);
    expectWholeLayout(afterReturn, "brought back");
    EXPECT_EQ(line.itemPoint(removed).level, 1);
}
