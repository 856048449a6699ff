#include "StickyTestSupport.h"

#include "Timeline/Sticky/StepMaker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Named boxes registered with a step maker: rows at y 10, 50 and 90 (one more at 10.9 in the
// first row), laid out so that every rule of stepping has a case.
//
//   y 10   A [0,100)   B [100,200)   C(10.9) [300,400)
//   y 50   D [150,250)         E [250,350)
//   y 90   F [0,40)                     G [330,430)
class StepMakerFixture : public ::testing::Test
{
protected:
    StepMakerFixture()
    {
        add("A", 0, 10, 100);
        add("B", 100, 10, 100);
        add("C", 300, 10.9, 100);
        add("D", 150, 50, 100);
        add("E", 250, 50, 100);
        add("F", 0, 90, 40);
        add("G", 330, 90, 100);
    }

    void add(std::string const& name, qreal x, qreal y, qreal width)
    {
        Box* const box = scene.addBox(width, 20, QPointF(x, y));
        boxes[name] = box;
        names[box] = name;
        steps.addItem(box);
    }

    std::string step(std::string const& from, StepMaker::Direction direction)
    {
        return names.at(steps.nextStepItem(boxes.at(from), direction));
    }

    StickyScene scene;
    StepMaker steps;
    std::map<std::string, QGraphicsItem*> boxes;
    std::map<QGraphicsItem*, std::string> names;
};

} // namespace

TEST_F(StepMakerFixture, RowsAreTheTruncatedScenePositions)
{
    QMultiMap<int, QGraphicsItem*> const rows = steps.generateItemsMap();
    EXPECT_EQ(rows.uniqueKeys(), (QList<int>{10, 50, 90}));
    EXPECT_EQ(rows.count(10), 3);
    EXPECT_TRUE(rows.values(10).contains(boxes.at("C")));
}

TEST_F(StepMakerFixture, EveryDirectionFindsItsNeighbour)
{
    struct Case
    {
        char const* from;
        StepMaker::Direction direction;
        char const* to;
    } const cases[] = {
        {"A", StepMaker::Left, "A"},   // first of its row
        {"B", StepMaker::Left, "A"},
        {"B", StepMaker::Right, "C"},  // 10.9 shares row 10
        {"C", StepMaker::Right, "C"},  // last of its row
        {"D", StepMaker::Up, "B"},     // A only touches nothing, B overlaps 50
        {"E", StepMaker::Up, "C"},     // B and C overlap 0 and 50
        {"F", StepMaker::Up, "A"},     // row 50 has nothing over F: on to row 10
        {"A", StepMaker::Down, "F"},   // D does not reach A
        {"B", StepMaker::Down, "D"},
        {"C", StepMaker::Down, "E"},   // the nearer row wins over G's wider overlap
        {"E", StepMaker::Down, "G"},
        {"G", StepMaker::Down, "G"},   // the last row searches itself
        {"A", StepMaker::Up, "A"},     // the first row searches itself
    };
    for (Case const& c : cases)
        EXPECT_EQ(step(c.from, c.direction), c.to) << c.from << " " << c.direction;
}

TEST_F(StepMakerFixture, TheWiderOverlapWinsAndTheLeftOneATie)
{
    add("H", 200, 130, 100);  // under D (50) and E (50) alike
    EXPECT_EQ(step("H", StepMaker::Up), "D");
    add("I", 230, 170, 20);   // the nearest row with an overlap is H's
    EXPECT_EQ(step("I", StepMaker::Up), "H");
    boxes.at("H")->setPos(225, 130);  // H now leaves D 25 and E 75
    EXPECT_EQ(step("H", StepMaker::Up), "E");
}

TEST(StepMaker, ItemsThatOnlyTouchDoNotOverlap)
{
    StickyScene scene;
    StepMaker steps;
    Box* const upper = scene.addBox(100, 20, QPointF(0, 10));
    Box* const lower = scene.addBox(100, 20, QPointF(100, 60));
    steps.addItem(upper);
    steps.addItem(lower);
    EXPECT_EQ(steps.nextStepItem(lower, StepMaker::Up), lower);
    steps.removeItem(upper);
    for (auto direction : {StepMaker::Left, StepMaker::Up, StepMaker::Right, StepMaker::Down})
        EXPECT_EQ(steps.nextStepItem(lower, direction), lower) << direction;
}
