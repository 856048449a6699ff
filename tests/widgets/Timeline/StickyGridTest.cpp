/*
 * Checks a StickyGrid, which sets its items in rows and wraps them at a given width. Inserting or
 * moving an item changes the order and puts it at the given point; the row positions come with the
 * next layout, which changes of size or spacing and sorting start by themselves. The first tests
 * use small tables worked out by hand. The last one makes random edits around a placeholder and
 * compares the grid with two plain reference functions, one for the positions and one for the
 * nearest index.
 */
#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Items = QList<QGraphicsItem*>;

// The result keeps the order of the items, so one comparison with a table checks order and
// placement together.
QList<QPointF> positions(Items const& items)
{
    QList<QPointF> result;
    for (QGraphicsItem const* item : items)
        result.append(item->pos());
    return result;
}

} // namespace

TEST(StickyGrid, RowsWrapWhereTheNextItemWouldPassTheWidth)
{
    struct Case
    {
        QSizeF size;
        QList<QSizeF> items;
        QList<QPointF> positions;
    } const cases[] = {
        {{100, 500}, {{40, 30}, {40, 30}, {40, 30}}, {{0, 0}, {50, 0}, {0, 40}}},
        // Exactly as wide as the room left: still in the row.
        {{90, 500}, {{40, 30}, {40, 30}, {40, 30}}, {{0, 0}, {50, 0}, {0, 40}}},
        {{89, 500}, {{40, 30}, {40, 30}}, {{0, 0}, {0, 40}}},
        // A row is as high as its highest item; one wider than the grid stands alone.
        {{100, 500}, {{40, 10}, {40, 60}, {150, 5}, {40, 30}}, {{0, 0}, {50, 0}, {0, 70}, {0, 85}}},
        // Never sized: a column, the first one a spacing below the origin.
        {{-1, -1}, {{40, 30}, {40, 30}}, {{0, 10}, {0, 50}}},
    };
    // At width 90 two items and their gap fit exactly, 40 + 10 + 40, while 89 breaks the row. In
    // the mixed case the second row starts at 60 + 10 = 70 and the third at 70 + 5 + 10 = 85. At
    // width -1 even the first item is too wide, so it wraps out of an empty row of height 0 and
    // lands at 0 + 10.
    for (Case const& c : cases)
    {
        StickyScene scene;
        StickyGrid grid;
        grid.setSpacing(QPointF(10, 10));
        grid.setSize(c.size);
        // For an insertion the index -1 means the end, so the items stand in the order of the
        // table.
        for (QSizeF const& size : c.items)
            grid.insertItem(pointAt(grid, -1), scene.addBox(size.width(), size.height()), false);
        grid.updateLayout();
        EXPECT_EQ(positions(areaItems(grid)), c.positions) << c.size.width();
    }
}

TEST(StickyGrid, SizeAndSpacingLayOutOnlyWhenTheyChange)
{
    StickyScene scene;
    StickyGrid grid;
    EXPECT_EQ(grid.width(), -1);
    EXPECT_EQ(grid.size(), QSizeF(-1, -1));
    grid.setSize(QSizeF(100, 100));
    QList<Box*> const boxes = scene.addBoxes(2, 60, 20);
    // No layout would put the boxes at (500, 500), so finding them there later proves that a call
    // laid nothing out.
    for (Box* box : boxes)
        grid.insertItem(pointAt(grid, -1, QPointF(500, 500)), box, false);
    grid.setSize(QSizeF(100, 100));
    grid.setSpacing(QPointF(1e-13, 0));
    EXPECT_EQ(positions(areaItems(grid)), (QList<QPointF>{{500, 500}, {500, 500}}));
    // Two boxes need 60 + 5 + 60 = 125, more than the width of 100, so the second starts a row at
    // 20 + 5 = 25. A width of 200 brings it back to x 65.
    grid.setSpacing(QPointF(5, 5));
    EXPECT_EQ(positions(areaItems(grid)), (QList<QPointF>{{0, 0}, {0, 25}}));
    grid.setSize(QSizeF(200, 100));
    EXPECT_EQ(positions(areaItems(grid)), (QList<QPointF>{{0, 0}, {65, 0}}));
    // With items in the grid, size() is the room they take, while width() stays the limit that was
    // set.
    EXPECT_EQ(grid.size(), QSizeF(125, 20));
    EXPECT_EQ(grid.width(), 200);
}

// The origin and every item compete by Manhattan distance; the earlier candidate wins a tie.
TEST(StickyGrid, APointTakesTheIndexOfTheNearestItem)
{
    StickyScene scene;
    StickyGrid grid;
    grid.setOrigin(QPointF(10, 10));
    grid.setSpacing(QPointF(10, 10));
    grid.setSize(QSizeF(500, 500));
    EXPECT_EQ(grid.findStickyPoint(QPointF(300, 300), nullptr).index, 0);
    for (int i = 0; i < 3; ++i)
        grid.insertItem(pointAt(grid, -1), scene.addBox(100, 50), false);
    grid.updateLayout();  // at 10, 120 and 230
    struct Case
    {
        QPointF pos;
        int index;
        QPointF point;
    } const cases[] = {
        {{10, 10}, 0, {10, 10}},
        {{170, 10}, 1, {120, 10}},
        {{176, 10}, 2, {230, 10}},
        {{175, 10}, 1, {120, 10}},  // halfway: the earlier item
        {{400, 200}, 2, {230, 10}},
    };
    // The point 175 is 55 away from both 120 and 230, and 176 is 56 against 54. A point far beyond
    // the last item still gets index 2, that of the item, not one past the end.
    for (Case const& c : cases)
    {
        StickyArea::StickyPoint const point = grid.findStickyPoint(c.pos, nullptr);
        EXPECT_EQ(point.index, c.index) << c.pos.x();
        EXPECT_EQ(point.point, c.point) << c.pos.x();
    }
}

TEST(StickyGrid, TheOriginWinsATieWithTheFirstItem)
{
    StickyScene scene;
    StickyGrid grid;
    Box* const box = scene.addBox(10, 10);
    // The box is left at x 40 without a layout, which would pull it to the origin. The pointer at
    // 20 is then equally far from both, and since both stand for index 0 only the returned point
    // tells them apart.
    grid.insertItem(pointAt(grid, 0, QPointF(40, 0)), box, false);
    StickyArea::StickyPoint const point = grid.findStickyPoint(QPointF(20, 0), nullptr);
    EXPECT_EQ(point.point, QPointF(0, 0));
    EXPECT_EQ(point.index, 0);
}

TEST(StickyGrid, InsertedGroupsStandInTheirOrderFromTheIndex)
{
    StickyScene scene;
    StickyGrid grid;
    QList<Box*> const resting = scene.addBoxes(4, 10, 10);
    for (Box* box : resting)
        grid.insertItem(pointAt(grid, -1), box, false);
    QList<Box*> const dropped = scene.addBoxes(3, 10, 10);
    // The lead is the middle one of the group, yet the group starts at index 2 in the order of the
    // list; the lead does not shift it.
    grid.insertItems(pointAt(grid, 2), dropped[1], {dropped[0], dropped[1], dropped[2]});
    EXPECT_EQ(areaItems(grid),
              (Items{resting[0], resting[1], dropped[0], dropped[1], dropped[2], resting[2], resting[3]}));

    // An index past the end is taken as the end, and the item stands at the given point at once.
    grid.moveItem(pointAt(grid, 50, QPointF(7, 7)), dropped[0]);
    EXPECT_EQ(areaItems(grid).last(), dropped[0]);
    EXPECT_EQ(dropped[0]->pos(), QPointF(7, 7));
    // Reading differs from inserting: a negative index gives the first item here, not the last.
    EXPECT_EQ(grid.itemAt(pointAt(grid, -3)), resting[0]);
}

TEST(StickyGrid, SortingFollowsTheReferenceWithStrangersFirst)
{
    StickyScene scene;
    StickyGrid grid;
    grid.setSize(QSizeF(1000, 100));
    QList<Box*> const boxes = scene.addBoxes(4, 10, 10);
    for (Box* box : boxes)
        grid.insertItem(pointAt(grid, -1), box, false);
    // The box missing from the reference, boxes[2], goes to the front. No updateLayout follows, so
    // the positions below show that sorting lays out by itself.
    grid.sortItems({boxes[3], boxes[1], boxes[0]});
    EXPECT_EQ(areaItems(grid), (Items{boxes[2], boxes[3], boxes[1], boxes[0]}));
    EXPECT_EQ(itemXs(areaItems(grid)), (QList<qreal>{0, 10, 20, 30}));
}

// The pile steps up and to the right of the lead; past the fifth item every one lies on the fifth.
TEST(StickyGrid, AStartingDragPilesTheItemsInGridOrder)
{
    StickyScene scene;
    StickyGrid grid;
    grid.setSize(QSizeF(1000, 100));
    QList<Box*> const boxes = scene.addBoxes(8, 10, 10);
    for (Box* box : boxes)
        grid.insertItem(pointAt(grid, -1), box, false);
    grid.updateLayout();
    Items group{boxes[6], boxes[2], boxes[4], boxes[0], boxes[7], boxes[5], boxes[3]};
    boxes[4]->setPos(200, 100);
    // The list is rearranged in place into grid order, then each item steps 5 to the right and 5
    // up from where the lead stood. The lead is fourth and moves as well, from (200, 100) to (220,
    // 80), so every offset counts from its old position. The fifth lies at (225, 75), and so do
    // those after it.
    grid.alignItems(boxes[4], group);
    EXPECT_EQ(group, (Items{boxes[0], boxes[2], boxes[3], boxes[4], boxes[5], boxes[6], boxes[7]}));
    EXPECT_EQ(positions(group), (QList<QPointF>{{205, 95}, {210, 90}, {215, 85}, {220, 80},
                                                {225, 75}, {225, 75}, {225, 75}}));
}

namespace {

// Where a whole layout of the grid puts each item.
QList<QPointF> wrappedPositions(StickyArea const& grid, QPointF origin, qreal width, QPointF gap)
{
    QList<QPointF> result;
    QPointF cursor;
    qreal rowHeight = 0;
    for (QGraphicsItem const* item : areaItems(grid))
    {
        QRectF const bounds = item->boundingRect();
        // The gap after an item does not count towards the fit, only the item's own width. There
        // is no exception for an empty row, which matches the grid's behaviour for items wider
        // than itself.
        if (cursor.x() + bounds.width() > width)
        {
            cursor = QPointF(0, cursor.y() + rowHeight + gap.y());
            rowHeight = 0;
        }
        result.append(origin + cursor);
        cursor.rx() += bounds.width() + gap.x();
        rowHeight = std::max(rowHeight, bounds.height());
    }
    return result;
}

int nearestIndex(StickyArea const& grid, QPointF origin, QPointF pos)
{
    // The origin is the first candidate and shares index 0 with the first item. The strict
    // comparison below then leaves a tie with the earlier candidate.
    qreal best = (origin - pos).manhattanLength();
    int index = 0;
    Items const items = areaItems(grid);
    for (int i = 0; i < items.size(); ++i)
    {
        qreal const d = (items[i]->scenePos() - pos).manhattanLength();
        if (d < best)
        {
            best = d;
            index = i;
        }
    }
    return index;
}

} // namespace

// Rows of items of many sizes re-wrap around a placeholder that comes, goes and moves; after every
// step the grid must stand as a whole layout would put it.
TEST(StickyGrid, PlaceholderMovesLeaveTheGridAsAWholeLayoutWould)
{
    StickyScene scene;
    StickyGrid grid;
    QPointF const origin(12, 8);
    QPointF const gap(3, 4);
    grid.setOrigin(origin);
    grid.setSpacing(gap);
    grid.setSize(QSizeF(200, 1000));
    // The fixed seed repeats the same run with a given standard library, so a failing step can be
    // reached again. The distribution's mapping may differ between libraries.
    std::mt19937 random(49);
    // Both ends are included, so pick(count) can yield count itself, the index past the last item.
    auto pick = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound)(random); };
    for (int i = 0; i < 80; ++i)
        grid.insertItem(pointAt(grid, -1), scene.addBox(10 + pick(60), 5 + pick(30)), false);
    grid.updateLayout();
    Box* const placeholder = scene.addBox(40, 25);
    bool placed = false;
    for (int step = 0; step < 2000; ++step)
    {
        int const count = static_cast<int>(areaItems(grid).size());
        // Once the placeholder is placed, one step in ten removes it, one changes the width to
        // between 150 and 250, and the other eight move it. After a removal the next step inserts
        // it again.
        int const action = pick(9);
        if (!placed)
        {
            grid.insertItem(pointAt(grid, pick(count)), placeholder, true);
            placed = true;
        }
        else if (action == 0)
        {
            grid.removeItem(placeholder);
            placed = false;
        }
        else if (action == 1)
        {
            grid.setSize(QSizeF(150 + pick(100), 1000));
        }
        else
        {
            // The point lies outside the grid, so the placeholder can match the reference only if
            // the layout really places it.
            grid.moveItem(pointAt(grid, pick(count), QPointF(-50, -50)), placeholder);
        }
        grid.updateLayout();
        // Later steps build on the state left by this one, so the test stops at the first
        // mismatch. The width is read from the grid because a resize may have changed it.
        ASSERT_EQ(positions(areaItems(grid)), wrappedPositions(grid, origin, grid.width(), gap)) << "step " << step;
        QPointF const pos(pick(300), pick(600));
        // The lookup is compared after the layout, since both sides measure distances to where the
        // items stand now. The points also fall outside the rows, where the nearest item must
        // still be found.
        ASSERT_EQ(grid.findStickyPoint(pos, nullptr).index, nearestIndex(grid, origin, pos)) << "step " << step;
    }
}
