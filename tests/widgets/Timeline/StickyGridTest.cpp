#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyGrid.h"

#include <gtest/gtest.h>

namespace {

using Items = QList<QGraphicsItem*>;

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
    for (Case const& c : cases)
    {
        StickyScene scene;
        StickyGrid grid;
        grid.setSpacing(QPointF(10, 10));
        grid.setSize(c.size);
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
    for (Box* box : boxes)
        grid.insertItem(pointAt(grid, -1, QPointF(500, 500)), box, false);
    grid.setSize(QSizeF(100, 100));
    grid.setSpacing(QPointF(1e-13, 0));
    EXPECT_EQ(positions(areaItems(grid)), (QList<QPointF>{{500, 500}, {500, 500}}));
    grid.setSpacing(QPointF(5, 5));
    EXPECT_EQ(positions(areaItems(grid)), (QList<QPointF>{{0, 0}, {0, 25}}));
    grid.setSize(QSizeF(200, 100));
    EXPECT_EQ(positions(areaItems(grid)), (QList<QPointF>{{0, 0}, {65, 0}}));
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
    grid.insertItems(pointAt(grid, 2), dropped[1], {dropped[0], dropped[1], dropped[2]});
    EXPECT_EQ(areaItems(grid),
              (Items{resting[0], resting[1], dropped[0], dropped[1], dropped[2], resting[2], resting[3]}));

    grid.moveItem(pointAt(grid, 50, QPointF(7, 7)), dropped[0]);
    EXPECT_EQ(areaItems(grid).last(), dropped[0]);
    EXPECT_EQ(dropped[0]->pos(), QPointF(7, 7));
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
    grid.alignItems(boxes[4], group);
    EXPECT_EQ(group, (Items{boxes[0], boxes[2], boxes[3], boxes[4], boxes[5], boxes[6], boxes[7]}));
    EXPECT_EQ(positions(group), (QList<QPointF>{{205, 95}, {210, 90}, {215, 85}, {220, 80},
                                                {225, 75}, {225, 75}, {225, 75}}));
}
