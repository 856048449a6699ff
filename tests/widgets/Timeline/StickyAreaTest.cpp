/*
 * Exercises StickyArea through a free line: how height and width are measured, when heightChanged
 * is emitted, and which setters cause a layout. Further tests cover placeholder marks, group
 * insertion and the position orders used for sorting. Items go in at a point built by pointAt and
 * stay where that point put them, so several tests check positions or measures without calling
 * updateLayout. The layout counter and the signal spy show what the positions alone cannot, namely
 * that a call was ignored.
 */
#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyFreeLine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A free line that counts its layouts.
class CountingLine : public StickyFreeLine
{
public:
    int layouts = 0;

protected:
    void updateLayoutInner(QGraphicsItem* item) override
    {
        // Layouts are counted in the hook, so those started inside setOrigin or
        // setVerticalDirection are seen too. The base call keeps the placement real, which lets a
        // test check positions next to the count.
        ++layouts;
        StickyFreeLine::updateLayoutInner(item);
    }
};

} // namespace

TEST(StickyArea, AnEmptyAreaHasNoHeightAndNoWidthInEitherDirection)
{
    for (auto direction : {StickyArea::Down, StickyArea::Up})
    {
        StickyFreeLine line;
        // An origin away from zero shows that an empty area measures 0 from its own origin instead
        // of returning a coordinate such as 40 or 70.
        line.setOrigin(QPointF(40, 70));
        line.setVerticalDirection(direction);
        EXPECT_EQ(line.height(), 0);
        EXPECT_EQ(line.width(), 0);
    }
}

// The farthest edge from the origin's line in the area's direction decides the height; the
// rightmost right edge the width.
TEST(StickyArea, HeightAndWidthAreMeasuredFromTheFarthestItemEdges)
{
    struct Case
    {
        StickyArea::VerticalDirection direction;
        QList<QRectF> boxes;  // position and size
        qreal height;
        qreal width;
    } const cases[] = {
        {StickyArea::Down, {{10, 100, 50, 20}, {70, 130, 30, 40}}, 70, 90},
        {StickyArea::Up, {{10, 60, 50, 20}, {70, 30, 30, 40}}, 70, 90},
        {StickyArea::Down, {{10, 100, 200, 5}}, 5, 200},
    };
    // First case: the bottoms lie at 120 and 170, so the height is 170 - 100 = 70, and the right
    // edges at 60 and 100 give the width 100 - 10 = 90. Upwards the tops count instead: 100 - 30 =
    // 70. The width does not depend on the direction.
    for (Case const& c : cases)
    {
        StickyScene scene;
        StickyFreeLine line;
        line.setOrigin(QPointF(10, 100));
        line.setVerticalDirection(c.direction);
        for (QRectF const& r : c.boxes)
        {
            Box* const box = scene.addBox(r.width(), r.height());
            line.insertItem(pointAt(line, -1, r.topLeft()), box, false);
        }
        // No layout: the measure reads the items where they stand.
        EXPECT_EQ(line.height(), c.height) << c.direction;
        EXPECT_EQ(line.width(), c.width) << c.direction;
    }
}

TEST(StickyArea, HeightChangesAreAnnouncedOnlyWithAutoHeightAndOnlyWhenTheyMatter)
{
    struct Case
    {
        bool autoHeight;
        // The two tiny heights lie on either side of 1e-12, the bound qFuzzyIsNull uses for
        // doubles.
        qreal boxHeight;
        bool announces;
    } const cases[] = {
        {false, 25, false},
        {true, 25, true},
        {true, 1e-13, false},  // next to zero, like the height before
        {true, 1e-11, true},
    };
    for (Case const& c : cases)
    {
        StickyScene scene;
        StickyFreeLine line;
        line.autoHeight = c.autoHeight;
        // The spy is connected before the insertion, so that an announcement made there would be
        // counted as well. Insertion and first layout may account for one signal together, the two
        // direction changes for one each.
        QSignalSpy heights(&line, &StickyArea::heightChanged);
        line.insertItem(pointAt(line, 0, QPointF(0, 0)), scene.addBox(10, c.boxHeight), false);
        line.updateLayout();
        line.updateLayout();
        line.setVerticalDirection(StickyArea::Up);
        line.setVerticalDirection(StickyArea::Down);
        // The second layout changes nothing. Up measures the top edge, which lies on the
        // origin: the height falls to zero and comes back.
        EXPECT_EQ(heights.count(), c.announces ? 3 : 0) << c.boxHeight << " " << c.autoHeight;
    }
}

TEST(StickyArea, MovingTheOriginCarriesTheItemsAlong)
{
    StickyScene scene;
    CountingLine line;
    line.autoHeight = true;
    QSignalSpy heights(&line, &StickyArea::heightChanged);
    Box* const box = scene.addBox(10, 10);
    line.insertItem(pointAt(line, 0, QPointF(30, 0)), box, false);

    // QPointF compares fuzzily, so the position checks below would pass even if this tiny shift
    // were stored. The layout count is what shows that the call had no effect.
    line.setOrigin(QPointF(1e-13, -1e-13));
    EXPECT_EQ(line.layouts, 0);
    EXPECT_EQ(line.originPoint(), QPointF(0, 0));
    EXPECT_EQ(box->pos(), QPointF(30, 0));

    line.frozen = true;
    // Frozen, the line lays nothing out and announces no height, yet its items still move by the
    // origin's offset: (30, 0) + (5, 7) = (35, 7). The translation is therefore separate from the
    // layout.
    line.setOrigin(QPointF(5, 7));
    EXPECT_EQ(line.layouts, 0);
    EXPECT_EQ(heights.count(), 0);
    EXPECT_EQ(line.originPoint(), QPointF(5, 7));
    EXPECT_EQ(box->pos(), QPointF(35, 7));

    line.frozen = false;
    // Unfrozen, the same setter translates by (-5, -7) and then lays out once.
    line.setOrigin(QPointF(0, 0));
    EXPECT_EQ(line.layouts, 1);
    EXPECT_EQ(box->pos(), QPointF(30, 0));
}

TEST(StickyArea, SettingTheSameDirectionLaysNothingOut)
{
    CountingLine line;
    // A new line already points down, so this first call is the unchanged case.
    line.setVerticalDirection(StickyArea::Down);
    EXPECT_EQ(line.layouts, 0);
    line.setVerticalDirection(StickyArea::Up);
    EXPECT_EQ(line.layouts, 1);
    line.frozen = true;
    // Freezing holds back the layout only; the new direction is stored all the same.
    line.setVerticalDirection(StickyArea::Down);
    EXPECT_EQ(line.layouts, 1);
    EXPECT_EQ(line.verticalDirection(), StickyArea::Down);
}

TEST(StickyArea, APlaceholderMarkGoesWithItsRemoval)
{
    StickyScene scene;
    StickyFreeLine line;
    Box* const box = scene.addBox(10, 10);
    line.insertItem(pointAt(line, 0, QPointF(0, 0)), box, true);
    EXPECT_TRUE(line.isPlaceholder(box));
    line.removeItem(box);
    EXPECT_FALSE(line.isPlaceholder(box));
    EXPECT_FALSE(line.contains(box));
    // The same box goes in again as an ordinary item. The mark belongs to one stay in the area,
    // not to the box.
    line.insertItem(pointAt(line, 0, QPointF(0, 0)), box, false);
    EXPECT_FALSE(line.isPlaceholder(box));
    EXPECT_TRUE(line.contains(box));
}

// The group keeps its shape: every member moves by the lead's offset, whether or not the lead
// is one of them.
TEST(StickyArea, GroupInsertionTranslatesByTheLeadsOffset)
{
    StickyScene scene;
    StickyFreeLine line;
    Box* const lead = scene.addBox(10, 10, QPointF(100, 0));
    Box* const first = scene.addBox(10, 10, QPointF(120, 0));
    Box* const second = scene.addBox(10, 10, QPointF(150, 0));
    // The lead goes from 100 to 300, an offset of 200, so 120 becomes 320 and 150 becomes 350. The
    // lead is not in the list and therefore is not inserted.
    line.insertItems(pointAt(line, 0, QPointF(300, 0)), lead, {first, second});
    EXPECT_EQ(areaItems(line), (QList<QGraphicsItem*>{first, second}));
    EXPECT_EQ(first->pos(), QPointF(320, 0));
    EXPECT_EQ(second->pos(), QPointF(350, 0));
    EXPECT_FALSE(line.contains(lead));
}

TEST(StickyArea, ItemOrdersCompareScenePositionsStrictly)
{
    StickyScene scene;
    struct Case
    {
        QPointF a;
        QPointF b;
        bool x;
        bool y;
        bool yx;
    } const cases[] = {
        {{10, 50}, {10, 20}, false, false, false},
        {{10, 20}, {10, 50}, false, true, true},
        {{5, 20}, {10, 20}, true, false, true},
        {{10, 20}, {10, 20}, false, false, false},
        {{30, 10}, {10, 20}, false, true, true},
    };
    // YXOrder lets y decide and uses x only between equal y: (30, 10) comes before (10, 20)
    // despite its larger x, and (5, 20) before (10, 20). Equal positions must give false in both
    // orders of arguments, as std::sort and the ordered containers require of a comparator.
    for (Case const& c : cases)
    {
        Box* const a = scene.addBox(1, 1, c.a);
        Box* const b = scene.addBox(1, 1, c.b);
        EXPECT_EQ(XOrder()(a, b), c.x) << c.a.x() << "," << c.a.y();
        EXPECT_EQ(YOrder()(a, b), c.y) << c.a.x() << "," << c.a.y();
        EXPECT_EQ(YXOrder()(a, b), c.yx) << c.a.x() << "," << c.a.y();
    }
}
