#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyFreeLine.h"
#include "Timeline/Sticky/StickyMagneticLine.h"
#include "Timeline/Sticky/StickyMoveController.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Items = QList<QGraphicsItem*>;

// A magnetic line that can refuse every drop.
class ToggleLine : public StickyMagneticLine
{
public:
    bool isAcceptable(QList<QGraphicsItem*> const& items) const override
    {
        return accepting && StickyMagneticLine::isAcceptable(items);
    }

    bool accepting = true;
};

// A controller that shows its placeholder and marks items through the base.
class OpenController : public StickyMoveController
{
public:
    QGraphicsItem* currentPlaceholder() const
    {
        return placeholder;
    }

    int connectedAreas() const
    {
        return areas.size();
    }

    using StickyMoveController::toggleItems;
};

// Lines of 100-wide boxes at y 100 (three boxes) and y 300 (one box), both connected in that
// order, every box connected; the controller lives in the scene.
class ControllerFixture : public ::testing::Test
{
protected:
    ControllerFixture()
        : controller(new OpenController)
    {
        scene.scene.addItem(controller);
        upper.setOrigin(QPointF(0, 100));
        lower.setOrigin(QPointF(0, 300));
        for (int i = 0; i < 3; ++i)
            top.append(add(upper));
        bottom.append(add(lower));
        controller->connectStickyArea(&upper);
        controller->connectStickyArea(&lower);
    }

    Box* add(StickyArea& area)
    {
        Box* const box = scene.addBox(100, 40);
        area.insertItem(pointAt(area, -1), box, false);
        area.updateLayout();
        controller->connectItem(box);
        return box;
    }

    // Press inside the box and move far enough to start a drag; the button stays down.
    void startDragging(QGraphicsItem* box)
    {
        QPointF const grab = box->scenePos() + QPointF(20, 20);
        scene.press(grab);
        scene.move(grab + QPointF(QApplication::startDragDistance() + 1, 0));
    }

    StickyScene scene;
    ToggleLine upper;
    ToggleLine lower;
    OpenController* controller;
    Items top;
    Items bottom;
};

} // namespace

TEST_F(ControllerFixture, NothingMovesBeforeThePointerPassesTheStartDragDistance)
{
    QSignalSpy started(controller, &StickyMoveController::dragStarted);
    int const distance = QApplication::startDragDistance();
    scene.press(QPointF(120, 120));
    scene.move(QPointF(120 + distance - 3, 123));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(top[1]->pos(), QPointF(100, 100));
    scene.move(QPointF(120 + distance - 2, 123));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(controller->dragInProgress());
    EXPECT_FALSE(upper.contains(top[1]));
    ASSERT_TRUE(controller->currentPlaceholder());
    EXPECT_TRUE(upper.isPlaceholder(controller->currentPlaceholder()));
    scene.release(QPointF(120 + distance - 2, 123));
    EXPECT_FALSE(controller->dragInProgress());
    EXPECT_EQ(controller->currentPlaceholder(), nullptr);
}

// The hatched placeholder takes the dragged box's place, the line closes up around it, and the
// drop lands at the placeholder's place in the other line.
TEST_F(ControllerFixture, ADraggedItemLandsWhereThePlaceholderStands)
{
    QSignalSpy finished(controller, &StickyMoveController::dragFinished);
    QSignalSpy targets(controller, &StickyMoveController::targetChanged);
    startDragging(top[0]);
    QGraphicsItem* const placeholder = controller->currentPlaceholder();
    ASSERT_TRUE(placeholder);
    auto const* const hatched = qgraphicsitem_cast<QGraphicsRectItem*>(placeholder);
    ASSERT_TRUE(hatched);
    EXPECT_EQ(hatched->rect(), QRectF(0, 0, 99, 40));
    EXPECT_EQ(hatched->brush().style(), Qt::BDiagPattern);
    EXPECT_EQ(top[0]->zValue(), 50);
    EXPECT_EQ(top[0]->opacity(), 0.5);
    EXPECT_EQ(areaItems(upper), (Items{placeholder, top[1], top[2]}));

    scene.move(QPointF(130, 200));
    scene.move(QPointF(140, 330));
    EXPECT_TRUE(lower.contains(controller->currentPlaceholder()));
    EXPECT_EQ(areaItems(upper), (Items{top[1], top[2]}));
    EXPECT_EQ(top[1]->x(), 0);
    scene.move(QPointF(150, 330));
    scene.release(QPointF(150, 330));

    EXPECT_EQ(areaItems(lower), (Items{bottom[0], top[0]}));
    EXPECT_EQ(itemXs(areaItems(lower)), (QList<qreal>{0, 100}));
    EXPECT_EQ(top[0]->zValue(), 0);
    EXPECT_EQ(top[0]->opacity(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<Items>(), Items{top[0]});
    EXPECT_EQ(targets.count(), 1);
    EXPECT_EQ(scene.scene.items().size(), 5);  // four boxes and the controller
}

TEST_F(ControllerFixture, AbortingDropsTheItemsWithoutAnnouncingTheDrop)
{
    QSignalSpy finished(controller, &StickyMoveController::dragFinished);
    controller->abortDrag();
    startDragging(top[2]);
    scene.move(QPointF(40, 330));
    controller->abortDrag();
    EXPECT_FALSE(controller->dragInProgress());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(areaItems(lower), (Items{top[2], bottom[0]}));
    EXPECT_EQ(controller->currentPlaceholder(), nullptr);
    scene.release(QPointF(40, 330));
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ControllerFixture, ADoubleClickBlocksDraggingUntilTheRelease)
{
    QSignalSpy started(controller, &StickyMoveController::dragStarted);
    scene.doubleClickAndHold(QPointF(120, 120));
    scene.move(QPointF(180, 200));
    scene.move(QPointF(260, 300));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(top[1]->pos(), QPointF(100, 100));
    scene.release(QPointF(260, 300));
    startDragging(top[1]);
    EXPECT_EQ(started.count(), 1);
}

// The resize handles mark an item under resize; its moves go on to the item itself.
TEST_F(ControllerFixture, AnItemUnderResizeIsNeverDragged)
{
    QSignalSpy started(controller, &StickyMoveController::dragStarted);
    top[1]->setData(1, true);
    startDragging(top[1]);
    scene.move(QPointF(150, 300));
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(upper.contains(top[1]));
    EXPECT_NE(top[1]->pos(), QPointF(100, 100));
    scene.release(QPointF(150, 300));
}

TEST_F(ControllerFixture, ASecondPressDropsTheItems)
{
    QSignalSpy finished(controller, &StickyMoveController::dragFinished);
    startDragging(top[0]);
    scene.move(QPointF(140, 330));
    QTest::mousePress(scene.view.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(140, 330));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(controller->dragInProgress());
    EXPECT_TRUE(lower.contains(top[0]));
    QTest::mouseRelease(scene.view.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(140, 330));
    scene.release(QPointF(140, 330));
}

TEST_F(ControllerFixture, ConnectingAnAreaTwiceKeepsOneEntry)
{
    controller->connectStickyArea(&upper);
    EXPECT_EQ(controller->connectedAreas(), 2);
    controller->disconnectStickyArea(&upper);
    EXPECT_EQ(controller->connectedAreas(), 1);
}

// Raising and restoring are exact for the z value; opacity is clamped on the way, so only an
// item at least half opaque gets its opacity back.
TEST_F(ControllerFixture, MarkingDraggedItemsIsUndoneExactly)
{
    struct Case
    {
        qreal z;
        qreal opacity;
        qreal marked;
        qreal restored;
    } const cases[] = {{0, 1, 0.5, 1}, {7.25, 0.75, 0.25, 0.75}, {-3, 0.5, 0, 0.5}, {1, 0.2, 0, 0.5}};
    for (Case const& c : cases)
    {
        Box* const box = scene.addBox(10, 10);
        box->setZValue(c.z);
        box->setOpacity(c.opacity);
        controller->toggleItems({box}, true);
        EXPECT_EQ(box->zValue(), c.z + 50);
        EXPECT_DOUBLE_EQ(box->opacity(), c.marked);
        controller->toggleItems({box}, false);
        EXPECT_EQ(box->zValue(), c.z);
        EXPECT_DOUBLE_EQ(box->opacity(), c.restored);
    }
}

// Over no area that takes the items the drag keeps the last place it had, instead of landing
// nowhere after the items left their line.
TEST_F(ControllerFixture, ADragOverNoAcceptingAreaKeepsItsLastTarget)
{
    QSignalSpy finished(controller, &StickyMoveController::dragFinished);
    startDragging(top[1]);
    scene.move(QPointF(40, 330));
    ASSERT_TRUE(lower.contains(controller->currentPlaceholder()));
    upper.accepting = false;
    lower.accepting = false;
    scene.move(QPointF(400, 130));
    scene.move(QPointF(420, 130));
    EXPECT_EQ(controller->targetPoint().area, &lower);
    scene.release(QPointF(420, 130));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(areaItems(lower), (Items{top[1], bottom[0]}));
    EXPECT_EQ(areaItems(upper), (Items{top[0], top[2]}));
}

// An area that goes away under a drag is no target: the items return to where they started.
TEST_F(ControllerFixture, ADragWhoseTargetAreaLeftGoesBackToItsStart)
{
    startDragging(top[1]);
    scene.move(QPointF(40, 330));
    ASSERT_TRUE(lower.contains(controller->currentPlaceholder()));
    controller->disconnectStickyArea(&lower);
    EXPECT_FALSE(lower.contains(controller->currentPlaceholder()));
    EXPECT_EQ(controller->targetPoint().area, nullptr);
    EXPECT_EQ(bottom[0]->x(), 0);
    scene.release(QPointF(40, 330));
    EXPECT_EQ(areaItems(upper), (Items{top[0], top[1], top[2]}));
    EXPECT_EQ(itemXs(areaItems(upper)), (QList<qreal>{0, 100, 200}));
    EXPECT_EQ(areaItems(lower), Items{bottom[0]});
    EXPECT_EQ(scene.scene.items().size(), 5);
}

TEST(StickyMoveController, APressOnAnItemOfNoConnectedAreaStartsNothing)
{
    StickyScene scene;
    auto* const controller = new StickyMoveController;
    scene.scene.addItem(controller);
    QSignalSpy started(controller, &StickyMoveController::dragStarted);
    Box* const loose = scene.addBox(100, 40, QPointF(100, 100));
    controller->connectItem(loose);
    scene.drag(QPointF(120, 120), QPointF(300, 300));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(loose->pos(), QPointF(280, 280));
}
