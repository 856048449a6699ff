/*
 * Checks how a StickyCompositeArea spreads its items over other areas, its slots, each registered
 * with a root item or with null. findStickyPoint asks the slots and returns a point whose index is
 * the identifier of the chosen slot; insertItem and moveItem take that index to pick the slot that
 * receives the item. Afterwards itemSlot, itemPoint and rootOf lead from an item back to its slot.
 * The tests own the slot lines, and the composite works with the pointers it is given.
 */
#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/Sticky/StickyFreeLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A free line that takes only the items it is told to.
class PickyLine : public StickyFreeLine
{
public:
    bool isAcceptable(QList<QGraphicsItem*> const& items) const override
    {
        // The flag can only narrow what the base line accepts; with it set, the base still
        // decides.
        return accepting && StickyFreeLine::isAcceptable(items);
    }

    bool accepting = true;
};

// A composite over two slot lines at y 100 and y 200, each carried by a root box.
class CompositeFixture : public ::testing::Test
{
protected:
    CompositeFixture()
    {
        for (qreal y : {100, 200})
        {
            // The lines are held by pointer because StickyArea has signals and so is a QObject,
            // which can be neither copied nor moved. It also keeps the address handed to the
            // composite valid while the vector grows.
            slotLines.push_back(std::make_unique<PickyLine>());
            slotLines.back()->setOrigin(QPointF(0, y));
            roots.append(scene.addBox(500, 20, QPointF(0, y - 30)));
            // Slots are numbered in the order they are added, so identifier, index in slotLines
            // and index in roots agree here.
            composite.addStickySlot(slotLines.back().get(), roots.last());
        }
    }

    StickyScene scene;
    StickyCompositeArea composite;
    std::vector<std::unique_ptr<PickyLine>> slotLines;
    QList<Box*> roots;
};

} // namespace

TEST(StickyCompositeArea, WithoutSlotsItTakesNothing)
{
    StickyScene scene;
    StickyCompositeArea composite;
    Box* const box = scene.addBox(10, 10);
    EXPECT_FALSE(composite.isAcceptable({box}));
    // Even without a slot the point names the composite as its area; the index -1 is what tells
    // the caller that there is no target.
    StickyArea::StickyPoint const point = composite.findStickyPoint(QPointF(5, 5), box);
    EXPECT_EQ(point.index, -1);
    EXPECT_EQ(point.area, &composite);
    EXPECT_EQ(composite.itemAt({&composite, QPointF(), 0, 0}), nullptr);
    // No slot has the identifier 0, so the insertion is dropped without effect.
    composite.insertItem({&composite, QPointF(), 0, 0}, box, false);
    EXPECT_FALSE(composite.contains(box));
    EXPECT_EQ(composite.rootOf(box), nullptr);
}

TEST(StickyCompositeArea, IdentifiersAreReusedOnlyWhenTheyWereTheGreatest)
{
    StickyCompositeArea composite;
    StickyFreeLine a, b, c, d, e;
    QList<StickyArea*> const lines{&a, &b, &c};
    for (StickyArea* line : lines)
        composite.addStickySlot(line, nullptr);
    // The lines a, b and c hold 0, 1 and 2. With c gone the greatest is 1, so d gets 2 again. With
    // a gone the greatest is still 2, so e gets 3 and the 0 stays free.
    composite.removeStickySlot(&c);
    composite.addStickySlot(&d, nullptr);
    composite.removeStickySlot(&a);
    composite.addStickySlot(&e, nullptr);
    composite.removeStickySlot(&a);  // no longer a slot: nothing happens
    StickyScene scene;
    struct Case
    {
        StickyArea* slot;
        int id;
    } const cases[] = {{&b, 1}, {&d, 2}, {&e, 3}};
    for (Case const& c : cases)
    {
        Box* const box = scene.addBox(10, 10);
        // The box goes straight into the slot, past the composite, which still finds it and
        // reports the identifier as the index.
        c.slot->insertItem({c.slot, QPointF(), 0, 0}, box, false);
        EXPECT_EQ(composite.itemPoint(box).index, c.id);
    }
}

TEST_F(CompositeFixture, OnlySingleItemsThatSomeSlotTakesAreAccepted)
{
    Box* const one = scene.addBox(10, 10);
    Box* const two = scene.addBox(10, 10);
    EXPECT_TRUE(composite.isAcceptable({one}));
    // A group is refused even while both slots accept, so this limit does not come from the flags.
    EXPECT_FALSE(composite.isAcceptable({one, two}));
    slotLines[0]->accepting = false;
    EXPECT_TRUE(composite.isAcceptable({one}));
    slotLines[1]->accepting = false;
    EXPECT_FALSE(composite.isAcceptable({one}));
}

// The nearest point any accepting slot offers wins, the lower identifier a tie; the point
// carries the slot in its index.
TEST_F(CompositeFixture, ADropGoesToTheNearestAcceptingSlot)
{
    Box* const box = scene.addBox(10, 10);
    struct Case
    {
        qreal y;
        bool firstAccepts;
        int slot;
    } const cases[] = {{120, true, 0}, {150, true, 0}, {151, true, 1}, {120, false, 1}};
    // At 150 both lines are 50 away and the lower identifier wins; at 151 it is 51 against 49 and
    // the second slot takes over. In the last case the first line is nearer but refuses, so the
    // point 80 away is offered.
    for (Case const& c : cases)
    {
        slotLines[0]->accepting = c.firstAccepts;
        StickyArea::StickyPoint const point = composite.findStickyPoint(QPointF(40, c.y), box);
        EXPECT_EQ(point.index, c.slot) << c.y;
        EXPECT_EQ(point.point, QPointF(40, c.slot == 0 ? 100 : 200)) << c.y;
        EXPECT_EQ(point.level, 0);
    }
    // Without an item every slot offers its point.
    EXPECT_EQ(composite.findStickyPoint(QPointF(40, 120), nullptr).index, 0);
}

TEST_F(CompositeFixture, ItemsLiveInTheirSlotAndChangeSlotsByAMove)
{
    Box* const box = scene.addBox(10, 10);
    composite.insertItem(composite.findStickyPoint(QPointF(60, 110), box), box, false);
    composite.updateLayout();
    EXPECT_TRUE(composite.contains(box));
    EXPECT_TRUE(slotLines[0]->contains(box));
    EXPECT_EQ(composite.itemSlot(box), slotLines[0].get());
    EXPECT_EQ(composite.rootOf(box), roots[0]);
    EXPECT_EQ(box->pos(), QPointF(60, 100));
    EXPECT_EQ(composite.itemAt({&composite, QPointF(55, 100), 0, 0}), box);
    EXPECT_EQ(composite.itemAt({&composite, QPointF(55, 100), 0, 5}), nullptr);

    // The point's index names the other slot, and the move alone takes the box out of the first
    // line and puts it into the second. Its root changes along with the slot.
    composite.moveItem(composite.findStickyPoint(QPointF(80, 190), box), box);
    composite.updateLayout();
    EXPECT_FALSE(slotLines[0]->contains(box));
    EXPECT_TRUE(slotLines[1]->contains(box));
    EXPECT_EQ(composite.rootOf(box), roots[1]);
    EXPECT_EQ(box->pos(), QPointF(80, 200));
    EXPECT_EQ(areaItems(composite), (QList<QGraphicsItem*>{box}));

    composite.removeItem(box);
    EXPECT_FALSE(composite.contains(box));
    EXPECT_FALSE(slotLines[1]->contains(box));
    EXPECT_EQ(composite.rootOf(box), nullptr);
}

TEST_F(CompositeFixture, ARemovedSlotKeepsItsItems)
{
    Box* const box = scene.addBox(10, 10);
    composite.insertItem(composite.findStickyPoint(QPointF(60, 110), box), box, false);
    // Only the registration goes; the line keeps the box. From here contains() is true while
    // rootOf() is null, so a null root does not prove that an item is absent.
    composite.removeStickySlot(slotLines[0].get());
    EXPECT_TRUE(slotLines[0]->contains(box));
    EXPECT_TRUE(composite.contains(box));
    EXPECT_EQ(composite.rootOf(box), nullptr);
}
