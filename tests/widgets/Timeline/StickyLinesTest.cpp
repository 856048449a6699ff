#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyFreeLine.h"
#include "Timeline/Sticky/StickyMagneticLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using Items = QList<QGraphicsItem*>;

} // namespace

TEST(StickyFreeLine, ItemsKeepTheirXRightOfTheOriginOnTheOriginsLine)
{
    StickyScene scene;
    StickyFreeLine line;
    line.setOrigin(QPointF(50, 40));
    QList<Box*> const boxes = scene.addBoxes(3, 30, 10);
    line.insertItem(pointAt(line, 0, QPointF(200, 90)), boxes[0], false);
    line.insertItem(pointAt(line, 0, QPointF(20, 0)), boxes[1], false);
    line.insertItem(pointAt(line, 0, QPointF(120, 10)), boxes[2], false);
    // Sorted by x at once; placed only at the layout.
    EXPECT_EQ(areaItems(line), (Items{boxes[1], boxes[2], boxes[0]}));
    EXPECT_EQ(boxes[1]->pos(), QPointF(20, 0));
    line.updateLayout();
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{50, 120, 200}));
    for (Box* box : boxes)
        EXPECT_EQ(box->y(), 40);

    line.moveItem(pointAt(line, 0, QPointF(300, 0)), boxes[1]);
    line.removeItem(boxes[2]);
    line.updateLayout();
    EXPECT_EQ(areaItems(line), (Items{boxes[0], boxes[1]}));
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{200, 300}));
}

// Items at the same x keep the order they had when a layout puts a few moved items back in
// order: a line of levels gives the earlier one the lower level.
TEST(StickyFreeLine, ItemsAtTheSameXKeepTheirOrderWhenMovedItemsAreSortedIn)
{
    StickyScene scene;
    StickyFreeLine line;
    QList<Box*> const boxes = scene.addBoxes(40, 150, 10);
    // Two items at each x.
    for (int index = 0; index < boxes.size(); ++index)
        line.insertItem(pointAt(line, index, QPointF(index / 2 * 100, 0)), boxes[index], false);
    line.updateLayout();
    ASSERT_EQ(areaItems(line), (Items(boxes.cbegin(), boxes.cend())));

    line.frozen = true;
    line.moveItem(pointAt(line, 0, QPointF(1950, 0)), boxes[0]);
    line.moveItem(pointAt(line, 0, QPointF(0, 0)), boxes[39]);
    line.frozen = false;
    line.updateLayout();

    Items expected{boxes[1], boxes[39]};
    for (int index = 2; index < 39; ++index)
        expected.append(boxes[index]);
    expected.append(boxes[0]);
    EXPECT_EQ(areaItems(line), expected);
}

TEST(StickyFreeLine, APointGoesBeforeTheFirstItemAtOrRightOfIt)
{
    StickyScene scene;
    StickyFreeLine line;
    line.setOrigin(QPointF(0, 25));
    for (qreal x : {100, 200, 300})
        line.insertItem(pointAt(line, 0, QPointF(x, 0)), scene.addBox(50, 10), false);
    line.updateLayout();
    struct Case
    {
        qreal x;
        int index;
    } const cases[] = {{-20, 0}, {100, 0}, {100.5, 1}, {200, 1}, {250, 2}, {301, 3}};
    for (Case const& c : cases)
    {
        StickyArea::StickyPoint const point = line.findStickyPoint(QPointF(c.x, 80), nullptr);
        EXPECT_EQ(point.index, c.index) << c.x;
        EXPECT_EQ(point.point, QPointF(c.x, 25)) << c.x;
        EXPECT_EQ(point.area, &line);
    }
    EXPECT_EQ(line.itemAt(pointAt(line, -1)), nullptr);
    EXPECT_EQ(line.itemAt(pointAt(line, 3)), nullptr);
    EXPECT_EQ(line.itemAt(pointAt(line, 2)), areaItems(line).last());
}

TEST(StickyMagneticLine, ItemsArePackedEndToEndInListOrder)
{
    StickyScene scene;
    StickyMagneticLine line;
    line.setOrigin(QPointF(10, 20));
    Box* const a = scene.addBox(100, 10, QPointF(500, 300));
    Box* const b = scene.addBox(40, 10);
    Box* const c = scene.addBox(60, 10);
    line.insertItem(pointAt(line, -1), a, false);
    line.insertItem(pointAt(line, 0), b, false);
    line.insertItem(pointAt(line, 7), c, false);
    // Positions wait for the layout.
    EXPECT_EQ(a->pos(), QPointF(500, 300));
    line.updateLayout();
    EXPECT_EQ(areaItems(line), (Items{b, a, c}));
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{10, 50, 150}));
    EXPECT_EQ(a->y(), 20);
    EXPECT_EQ(line.width(), 210);

    line.moveItem(pointAt(line, 99), b);
    line.removeItem(a);
    line.updateLayout();
    EXPECT_EQ(areaItems(line), (Items{c, b}));
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{10, 70}));
}

// Boundaries are the origin and the running ends of the real items: the zero-length item adds
// none and the placeholder, which takes room, adds none either.
TEST(StickyMagneticLine, APointSnapsToTheGapAtOrBeforeIt)
{
    StickyScene scene;
    StickyMagneticLine line;
    line.setOrigin(QPointF(10, 20));
    EXPECT_EQ(line.findStickyPoint(QPointF(300, 90), nullptr).point, QPointF(10, 20));
    EXPECT_EQ(line.findStickyPoint(QPointF(300, 90), nullptr).index, 0);
    for (qreal width : {100, 0, 50})
        line.insertItem(pointAt(line, -1), scene.addBox(width, 10), false);
    line.insertItem(pointAt(line, 1), scene.addBox(30, 10), true);
    line.updateLayout();
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{10, 110, 140, 140}));

    struct Case
    {
        qreal x;
        qreal boundary;
        int index;
    } const cases[] = {
        {-50, 10, 0}, {10, 10, 0}, {109.999, 10, 0}, {110, 110, 1},
        {150, 110, 1}, {159, 110, 1}, {160, 160, 2}, {5000, 160, 2},
    };
    // From left to right, as clips are placed, then from right to left and every other one:
    // whatever was searched before.
    int const count = static_cast<int>(std::size(cases));
    for (int step : {1, -1, 3})
    {
        for (int at = 0; at < count; ++at)
        {
            Case const& c = cases[step > 0 ? (at * step) % count : count - 1 - at];
            StickyArea::StickyPoint const point = line.findStickyPoint(QPointF(c.x, 90), nullptr);
            EXPECT_EQ(point.point, QPointF(c.boundary, 20)) << c.x << ", step " << step;
            EXPECT_EQ(point.index, c.index) << c.x << ", step " << step;
        }
    }
    EXPECT_EQ(line.width(), 190);
    EXPECT_EQ(line.itemAt(pointAt(line, -4)), areaItems(line).first());
    EXPECT_EQ(line.itemAt(pointAt(line, 40)), areaItems(line).last());
}

// A line filled by appending finds its gaps as it goes, and a move to where an item already is
// changes nothing; a size that changes outside a layout counts once the line hears of it.
TEST(StickyMagneticLine, KeepsItsGapsWhileFilledInOrder)
{
    StickyScene scene;
    StickyMagneticLine line;
    line.setOrigin(QPointF(10, 20));
    qreal end = 0;
    QList<Box*> boxes;
    for (qreal width : {100, 0, 50, 30})
    {
        Box* const box = scene.addBox(width, 10);
        StickyArea::StickyPoint const point = line.findStickyPoint(QPointF(10 + end, 20), box);
        EXPECT_EQ(point.point, QPointF(10 + end, 20)) << width;
        line.insertItem(pointAt(line, -1), box, false);
        boxes.append(box);
        end += width;
        EXPECT_EQ(line.width(), 10 + end) << width;
    }
    line.updateLayout();
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{10, 110, 110, 160}));
    line.moveItem(pointAt(line, 2), boxes.at(2));
    EXPECT_EQ(areaItems(line), (Items{boxes.at(0), boxes.at(1), boxes.at(2), boxes.at(3)}));
    EXPECT_EQ(line.findStickyPoint(QPointF(165, 20), nullptr).point, QPointF(160, 20));

    boxes.at(0)->setRect(0, 0, 40, 10);
    line.itemsResized();
    EXPECT_EQ(line.width(), 130);
    EXPECT_EQ(line.findStickyPoint(QPointF(105, 20), nullptr).point, QPointF(100, 20));
    line.updateLayout();
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{10, 50, 50, 100}));
}

TEST(StickyMagneticLine, AGroupSearchesWhereItsLeftEdgeWouldBe)
{
    StickyScene scene;
    StickyMagneticLine line;
    for (int i = 0; i < 4; ++i)
        line.insertItem(pointAt(line, -1), scene.addBox(100, 10), false);
    line.updateLayout();
    Box* const left = scene.addBox(100, 10, QPointF(600, 50));
    Box* const lead = scene.addBox(100, 10, QPointF(700, 50));
    // The lead asked at 320 stands 100 right of the group's left edge: the search is at 220.
    StickyArea::StickyPoint const point = line.findStickyPoint(QPointF(320, 0), lead, {left, lead});
    EXPECT_EQ(point.index, 2);
    EXPECT_EQ(point.point.x(), 200);
    EXPECT_EQ(line.findStickyPoint(QPointF(320, 0), lead, {}).index, 3);
}

TEST(StickyMagneticLine, DroppedItemsEnterOneAfterTheOtherFromThePoint)
{
    StickyScene scene;
    StickyMagneticLine line;
    QList<Box*> const resting = scene.addBoxes(3, 100, 10);
    for (Box* box : resting)
        line.insertItem(pointAt(line, -1), box, false);
    line.updateLayout();
    Box* const first = scene.addBox(50, 10);
    Box* const second = scene.addBox(50, 10);
    line.insertItems(line.findStickyPoint(QPointF(100, 0), first), first, {first, second});
    line.updateLayout();
    EXPECT_EQ(areaItems(line), (Items{resting[0], first, second, resting[1], resting[2]}));
    EXPECT_EQ(itemXs(areaItems(line)), (QList<qreal>{0, 100, 150, 200, 300}));
}

TEST(StickyMagneticLine, AStartingDragMakesOneGaplessRunAroundTheLead)
{
    struct Case
    {
        int leadIndex;
        QList<qreal> xs;
    } const cases[] = {
        {0, {400, 430, 480}},
        {1, {370, 400, 450}},
        {2, {320, 350, 400}},
    };
    for (Case const& c : cases)
    {
        StickyScene scene;
        StickyMagneticLine line;
        QList<QGraphicsItem*> group{scene.addBox(30, 10, QPointF(0, 5)), scene.addBox(50, 10, QPointF(90, 5)),
                                    scene.addBox(70, 10, QPointF(900, 5))};
        group[c.leadIndex]->setPos(400, 80);
        line.alignItems(group[c.leadIndex], group);
        EXPECT_EQ(itemXs(group), c.xs) << c.leadIndex;
        for (QGraphicsItem* item : group)
            EXPECT_EQ(item->y(), 80) << c.leadIndex;
    }
}

namespace {

// Where a whole layout of the line puts each item: end to end from the origin in list order.
QList<qreal> packedXs(StickyArea const& line, QPointF origin)
{
    QList<qreal> xs;
    qreal x = origin.x();
    for (QGraphicsItem const* item : areaItems(line))
    {
        xs.append(x);
        x += item->boundingRect().width();
    }
    return xs;
}

// The gap at or before x among the real items, walked as the rule says.
std::pair<qreal, int> gapBefore(StickyArea const& line, QPointF origin, qreal x)
{
    qreal boundary = origin.x();
    std::pair<qreal, int> gap{boundary, 0};
    int count = 0;
    for (QGraphicsItem const* item : areaItems(line))
    {
        if (line.isPlaceholder(item) || item->boundingRect().width() == 0)
            continue;
        boundary += item->boundingRect().width();
        ++count;
        if (boundary <= x)
            gap = {boundary, count};
    }
    return gap;
}

} // namespace

// A drag lays out only what its placeholder disturbed, and a real item moved within the line
// only the stretch between its two places; whatever moves, and whichever room changes with the
// line told of it, the line must stand as a whole layout would put it, and offer the gaps the
// rule gives. The first half moves real items of some room alone, as a change of the document
// does; the second brings in a placeholder and empty items, whose gaps count once.
TEST(StickyMagneticLine, MovesLeaveTheLineAsAWholeLayoutWould)
{
    StickyScene scene;
    StickyMagneticLine line;
    QPointF const origin(7, 30);
    line.setOrigin(origin);
    std::mt19937 random(49);
    auto pick = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound)(random); };
    auto width = [&pick](bool mayBeEmpty) { return mayBeEmpty && pick(3) == 0 ? 0 : 5 + pick(40); };
    for (int i = 0; i < 60; ++i)
        line.insertItem(pointAt(line, -1), scene.addBox(width(false), 10), false);
    line.updateLayout();
    Box* const placeholder = scene.addBox(33, 10);
    bool placed = false;
    for (int step = 0; step < 3000; ++step)
    {
        int const count = static_cast<int>(areaItems(line).size());
        QGraphicsItem* const item = areaItems(line).at(pick(count - 1));
        bool const real = item != placeholder;
        int const action = pick(9);
        bool const realOnly = step < 1500;
        if (!placed && !realOnly && action < 3)
        {
            line.insertItem(pointAt(line, pick(count)), placeholder, true);
            placed = true;
        }
        else if (placed && action == 0)
        {
            line.removeItem(placeholder);
            placed = false;
        }
        else if (action == 1 && real)
        {
            // A real item changes now and then, and so does an origin.
            line.moveItem(pointAt(line, pick(count - 1)), item);
            line.setOrigin(origin + QPointF(pick(1), 0));
        }
        else if (action == 3 && real)
        {
            static_cast<Box*>(item)->setRect(0, 0, width(!realOnly), 10);
            line.itemsResized();
        }
        else if (placed && action > 5)
        {
            line.moveItem(pointAt(line, pick(count)), placeholder);
        }
        else if (real)
        {
            // Mostly a neighbour, as when a change swaps two clips.
            int const index = static_cast<int>(areaItems(line).indexOf(item));
            int const to = pick(1) == 0 ? std::clamp(index + 1 - 2 * pick(1), 0, count - 1) : pick(count - 1);
            line.moveItem(pointAt(line, to), item);
        }
        line.updateLayout();
        QPointF const now = line.originPoint();
        ASSERT_EQ(itemXs(areaItems(line)), packedXs(line, now)) << "step " << step;
        qreal const x = now.x() + pick(1800) - 100;
        StickyArea::StickyPoint const gap = line.findStickyPoint(QPointF(x, 0), nullptr);
        ASSERT_EQ(std::make_pair(gap.point.x(), gap.index), gapBefore(line, now, x)) << "step " << step;
    }
}

namespace {

// A box that counts how often its room is read.
class CountedBox : public Box
{
public:
    using Box::Box;

    QRectF boundingRect() const override
    {
        ++reads;
        return Box::boundingRect();
    }

    mutable int reads = 0;
};

} // namespace

// Two neighbours of a long line swap places: the layout and the gaps look at those two, and the
// rest of the line stands where it stood.
TEST(StickyMagneticLine, ASwapOfNeighboursLooksOnlyAtThem)
{
    StickyScene scene;
    StickyMagneticLine line;
    std::vector<std::unique_ptr<CountedBox>> boxes;
    for (int i = 0; i < 500; ++i)
    {
        boxes.push_back(std::make_unique<CountedBox>(i % 2 == 0 ? 40 : 60, 10));
        scene.scene.addItem(boxes.back().get());
        line.insertItem(pointAt(line, -1), boxes.back().get(), false);
    }
    line.updateLayout();
    ASSERT_EQ(line.findStickyPoint(QPointF(10, 0), nullptr).index, 0);
    for (auto const& box : boxes)
        box->reads = 0;

    // The clips at 4 and 5, 40 and 60 long, change places.
    line.moveItem(pointAt(line, 5), boxes[4].get());
    line.updateLayout();
    StickyArea::StickyPoint const gap = line.findStickyPoint(QPointF(265, 0), nullptr);
    EXPECT_EQ(gap.point.x(), 260);
    EXPECT_EQ(gap.index, 5);
    EXPECT_EQ(boxes[5]->pos().x(), 200);
    EXPECT_EQ(boxes[4]->pos().x(), 260);
    EXPECT_EQ(boxes[6]->pos().x(), 300);
    int far = 0;
    for (std::size_t i = 8; i < boxes.size(); ++i)
        far += boxes[i]->reads;
    EXPECT_EQ(far, 0);
    EXPECT_EQ(itemXs(areaItems(line)), packedXs(line, QPointF()));
}
