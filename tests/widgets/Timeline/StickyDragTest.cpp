#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/Sticky/StickyFreeLine.h"
#include "Timeline/Sticky/StickyGrid.h"
#include "Timeline/Sticky/StickyMagneticLine.h"
#include "Timeline/Sticky/StickyMoveController.h"
#include "Timeline/Sticky/StickyMultiLine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Items = QList<QGraphicsItem*>;
using Positions = QList<QPointF>;

Positions positionsOf(Items const& items)
{
    Positions result;
    for (QGraphicsItem const* item : items)
        result.append(item->pos());
    return result;
}

// One kind of area with what it makes of the same edits and of the same drag. The edits:
// boxes a, b and c (100 by 40) inserted at x 0, 150 and 300, c moved to x 50 at index 0, b
// removed, then one layout. The drag: a, with a selected box of another line, dragged 230 to the
// right.
struct AreaKind
{
    char const* name;
    std::function<std::unique_ptr<StickyArea>()> make;
    Positions afterEdits;      // of a and c
    Positions afterDrag;       // of a, b and c
    bool placeholder;          // shown while dragging
};

// As the timeline's multi-level tapes are: no placeholder, the drop point itself is the target.
class PlainMultiLine : public StickyMultiLine
{
public:
    bool placeholderNeeded() const override
    {
        return false;
    }
};

std::unique_ptr<StickyArea> grid()
{
    auto area = std::make_unique<StickyGrid>();
    area->setSize(QSizeF(1000, 500));
    return area;
}

AreaKind const kinds[] = {
    {"free line", [] { return std::make_unique<StickyFreeLine>(); },
     {{0, 100}, {50, 100}}, {{230, 100}, {150, 100}, {300, 100}}, true},
    {"magnetic line", [] { return std::make_unique<StickyMagneticLine>(); },
     {{100, 100}, {0, 100}}, {{200, 100}, {0, 100}, {100, 100}}, true},
    // Overlapping items stack: the one placed last keeps its level and pushes the others up.
    {"multi-level line", [] { return std::make_unique<PlainMultiLine>(); },
     {{0, 130}, {50, 100}}, {{230, 100}, {150, 130}, {300, 130}}, false},
    {"grid", grid, {{100, 100}, {0, 100}}, {{200, 100}, {0, 100}, {100, 100}}, true},
};

class AreaKinds : public ::testing::TestWithParam<AreaKind>
{
protected:
    AreaKinds()
        : area(GetParam().make())
        , controller(new StickyMoveController)
    {
        area->setOrigin(QPointF(0, 100));
        follower.setOrigin(QPointF(0, 400));
        scene.scene.addItem(controller);
        controller->connectStickyArea(area.get());
        controller->connectStickyArea(&follower);
    }

    void insertABC()
    {
        for (qreal x : {0, 150, 300})
        {
            boxes.append(scene.addBox(100, 40));
            area->insertItem(pointAt(*area, -1, QPointF(x, 100)), boxes.last(), false);
            controller->connectItem(boxes.last());
        }
    }

    // a, b and c laid out as the area lays them out, and one box of the follower at x 300; a and
    // that box are selected.
    void prepareDrag()
    {
        insertABC();
        area->updateLayout();
        area->storeKeyState();
        followed = scene.addBox(100, 40);
        follower.insertItem(pointAt(follower, 0, QPointF(300, 400)), followed, false);
        controller->connectItem(followed);
        boxes[0]->setSelected(true);
        followed->setSelected(true);
    }

    QPointF grabPoint() const
    {
        return boxes[0]->scenePos() + QPointF(20, 20);
    }

    StickyScene scene;
    std::unique_ptr<StickyArea> area;
    StickyFreeLine follower;
    StickyMoveController* controller;
    QList<Box*> boxes;
    Box* followed = nullptr;
};

} // namespace

TEST_P(AreaKinds, EditsPlaceItemsAtTheNextLayout)
{
    insertABC();
    area->moveItem({area.get(), QPointF(50, 100), 0, 0}, boxes[2]);
    area->removeItem(boxes[1]);
    area->updateLayout();
    EXPECT_FALSE(area->contains(boxes[1]));
    EXPECT_EQ(positionsOf({boxes[0], boxes[2]}), GetParam().afterEdits);
}

// The placeholder shows while the pointer moves; the selected box of the other line travels
// along horizontally only, and everything is laid out again at the drop.
TEST_P(AreaKinds, ADragCarriesTheSelectionToThePlaceholder)
{
    prepareDrag();
    QSignalSpy finished(controller, &StickyMoveController::dragFinished);
    QPointF const from = grabPoint();
    QPointF const to = from + QPointF(230, 10);
    scene.press(from);
    scene.move(from + QPointF(100, 5));
    ASSERT_TRUE(controller->dragInProgress());
    scene.move(from + QPointF(200, 5));
    bool placeholderShown = false;
    for (QGraphicsItem* item : areaItems(*area))
        placeholderShown |= area->isPlaceholder(item);
    EXPECT_EQ(placeholderShown, GetParam().placeholder);
    EXPECT_TRUE(follower.frozen);
    EXPECT_EQ(followed->y(), 400);
    scene.move(to);
    scene.release(to);

    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(positionsOf({boxes[0], boxes[1], boxes[2]}), GetParam().afterDrag);
    EXPECT_EQ(std::distance(area->begin(), area->end()), 3);
    EXPECT_FALSE(follower.frozen);
    // The follower keeps its distance to where the lead landed.
    EXPECT_EQ(followed->pos(), QPointF(300 + boxes[0]->x(), 400));
    EXPECT_TRUE(followed->flags() & QGraphicsItem::ItemIsMovable);
    EXPECT_EQ(scene.scene.items().size(), 5);
}

TEST_P(AreaKinds, AnAbortedDragLandsWithoutAnnouncingTheDrop)
{
    prepareDrag();
    QSignalSpy finished(controller, &StickyMoveController::dragFinished);
    QPointF const from = grabPoint();
    scene.press(from);
    scene.move(from + QPointF(100, 5));
    scene.move(from + QPointF(200, 5));
    scene.move(from + QPointF(230, 10));
    controller->abortDrag();
    EXPECT_FALSE(controller->dragInProgress());
    EXPECT_EQ(positionsOf({boxes[0], boxes[1], boxes[2]}), GetParam().afterDrag);
    EXPECT_FALSE(follower.frozen);
    scene.release(from + QPointF(230, 10));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(scene.scene.items().size(), 5);
}

INSTANTIATE_TEST_SUITE_P(StickyDrag, AreaKinds, ::testing::ValuesIn(kinds),
                         [](::testing::TestParamInfo<AreaKind> const& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

namespace {

// A scene with a drag controller and the areas a test connects, in order.
class DragFixture : public ::testing::Test
{
protected:
    DragFixture()
        : controller(new StickyMoveController)
    {
        scene.scene.addItem(controller);
    }

    Box* add(StickyArea& area, QPointF pos, qreal width = 100)
    {
        Box* const box = scene.addBox(width, 20);
        area.insertItem(area.findStickyPoint(pos, box), box, false);
        area.updateLayout();
        area.storeKeyState();
        controller->connectItem(box);
        return box;
    }

    // Drags the box by a grab point 10 inside it so that its top-left corner follows the pointer
    // to `topLeft`; `during` runs before the release.
    void dragTo(QGraphicsItem* box, QPointF topLeft, std::function<void()> const& during = {})
    {
        QPointF const grab = box->scenePos() + QPointF(10, 10);
        scene.press(grab);
        scene.move(grab + QPointF(15, 0));
        scene.move(topLeft + QPointF(10, 10) - QPointF(1, 0));
        scene.move(topLeft + QPointF(10, 10));
        if (during)
            during();
        scene.release(topLeft + QPointF(10, 10));
    }

    StickyScene scene;
    StickyMoveController* controller;
};

} // namespace

// The level nearest to the pointer is the drop's level; what the dropped item overlaps there
// moves up.
TEST_F(DragFixture, AMultiLevelLineOffersTheLevelUnderThePointer)
{
    struct Case
    {
        qreal y;
        int offered;
        int restingLevel;
    } const cases[] = {{128, 1, 0}, {104, 0, 1}};
    for (Case const& c : cases)
    {
        PlainMultiLine line;
        line.setOrigin(QPointF(0, 100));
        controller->connectStickyArea(&line);
        Box* const resting = add(line, QPointF(0, 100));
        Box* const dragged = add(line, QPointF(300, 100));
        int offered = -1;
        dragTo(dragged, QPointF(50, c.y), [&] { offered = controller->targetPoint().level; });
        EXPECT_EQ(offered, c.offered) << c.y;
        EXPECT_EQ(line.itemPoint(dragged).level, c.offered) << c.y;
        EXPECT_EQ(dragged->pos(), QPointF(50, 100 + 30 * c.offered)) << c.y;
        EXPECT_EQ(line.itemPoint(resting).level, c.restingLevel) << c.y;
        controller->disconnectStickyArea(&line);
    }
}

TEST_F(DragFixture, OfTwoEquallyNearAreasTheOneConnectedFirstTakesTheDrop)
{
    for (bool upperFirst : {true, false})
    {
        StickyFreeLine upper, lower, source;
        upper.setOrigin(QPointF(0, 100));
        lower.setOrigin(QPointF(0, 300));
        source.setOrigin(QPointF(0, 500));
        QList<StickyArea*> const order = upperFirst ? QList<StickyArea*>{&upper, &lower, &source}
                                                    : QList<StickyArea*>{&lower, &upper, &source};
        for (StickyArea* area : order)
            controller->connectStickyArea(area);
        Box* const box = add(source, QPointF(40, 500));
        dragTo(box, QPointF(200, 200));
        EXPECT_EQ(upper.contains(box), upperFirst);
        EXPECT_EQ(lower.contains(box), !upperFirst);
        for (StickyArea* area : order)
            controller->disconnectStickyArea(area);
    }
}

TEST_F(DragFixture, AnItemOfACompositeChangesSlotsByADrag)
{
    StickyFreeLine slotLines[2];
    StickyCompositeArea composite;
    for (int i = 0; i < 2; ++i)
    {
        slotLines[i].setOrigin(QPointF(0, 100 + 100 * i));
        composite.addStickySlot(&slotLines[i], scene.addBox(400, 10, QPointF(0, 70 + 100 * i)));
    }
    controller->connectStickyArea(&composite);
    Box* const box = add(composite, QPointF(50, 100));
    ASSERT_TRUE(slotLines[0].contains(box));
    bool placeholderInSlot = false;
    dragTo(box, QPointF(120, 195), [&] {
        for (QGraphicsItem* item : areaItems(slotLines[1]))
            placeholderInSlot |= composite.isPlaceholder(item);
    });
    EXPECT_TRUE(placeholderInSlot);
    EXPECT_TRUE(slotLines[1].contains(box));
    EXPECT_FALSE(slotLines[0].contains(box));
    EXPECT_EQ(areaItems(composite), Items{box});
    EXPECT_EQ(box->pos(), QPointF(120, 200));
    EXPECT_EQ(std::distance(slotLines[1].begin(), slotLines[1].end()), 1);
}
