/*
 * Tests resizing and rotating by dragging handles, with mouse events sent to a scene. Each resize
 * test calls make() first, as the aspect rule and the child's size differ between tests, then
 * drags from a point on a handle and reads the child's size, the decorator's position and the
 * signal counts. The rotate fixture is ready after construction. Unless a test changes them, the
 * child's edges lie at 100 and 300 across and at 100 and 200 down, and the handles reach beyond
 * them.
 */
#include "SceneTestSupport.h"

#include "DecoratorHandleProxy.h"
#include "ResizeDecorator.h"
#include "RotateDecorator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

// A 200 x 100 child in a resize decorator at (100, 100) of a 1000 x 1000 scene.
struct ResizeFixture : ::testing::Test
{
    void make(bool preserveAspect, QSizeF size = QSizeF(200, 100))
    {
        child = new SizedItem(size);
        decorator = new ResizeDecorator(child, nullptr, preserveAspect);
        scene.addItem(decorator);
        // Placed before the signals are connected, so this move is not counted.
        decorator->setPos(100, 100);
        QObject::connect(decorator, &ResizeDecorator::itemResized, [this] { ++resizes; });
        QObject::connect(decorator, &AbstractDecorator::itemMoved, [this] { ++moves; });
    }

    QSizeF childSize() const { return child->boundingRect().size(); }

    QGraphicsScene scene{0, 0, 1000, 1000};
    SizedItem* child = nullptr;
    ResizeDecorator* decorator = nullptr;
    int resizes = 0;
    int moves = 0;
};

} // namespace

TEST_F(ResizeFixture, preservedAspectFollowsTheDraggedEdge)
{
    struct Case
    {
        QPointF from;
        QPointF to;
        QSizeF size;
        QPointF pos;
    };
    // The dragged edge sets one side and the 2:1 ratio the other. Right: 200 + 50 = 250, so the
    // height is 125. Top: 100 - 20 = 80, so the width is 160, and y moves from 100 to 120 to keep
    // the bottom edge in place.
    Case const cases[] = {
        {QPointF(305, 150), QPointF(355, 150), QSizeF(250, 125), QPointF(100, 100)}, // Right +50
        {QPointF(200, 95), QPointF(200, 115), QSizeF(160, 80), QPointF(100, 120)},   // Top +20 down
    };
    for (Case const& c : cases) {
        make(true);
        dragInScene(scene, c.from, c.to);
        EXPECT_EQ(childSize(), c.size);
        EXPECT_EQ(decorator->pos(), c.pos);
        EXPECT_EQ(resizes, 1);
        // Deleting the item also takes it out of the scene. Otherwise it would lie under the next
        // case's decorator, and make() would lose the only pointer to it.
        delete decorator;
        resizes = 0;
    }
}

TEST_F(ResizeFixture, rightHandlePastTheLeftEdgeLeavesWidthOne)
{
    make(false);
    dragInScene(scene, QPointF(305, 150), QPointF(0, 150));
    // Moving by -305 would make the width -105; it stops at 1 and the left edge stays where it is.
    EXPECT_EQ(childSize(), QSizeF(1, 100));
    EXPECT_EQ(decorator->pos(), QPointF(100, 100));
}

TEST_F(ResizeFixture, bottomRightPastTheTopLeftCornerGivesOneByOne)
{
    make(false);
    dragInScene(scene, QPointF(300, 200), QPointF(0, 0));
    EXPECT_EQ(childSize(), QSizeF(1, 1));
    EXPECT_EQ(decorator->pos(), QPointF(100, 100));
    // The top left corner is the fixed point of this drag, so even a clamped resize counts as no
    // move.
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(resizes, 1);
}

TEST_F(ResizeFixture, leftDragMovesAndResizes)
{
    make(false);
    dragInScene(scene, QPointF(95, 150), QPointF(135, 150));
    // The left edge goes 40 to the right: the width falls to 160 and x rises to 140, which holds
    // the right edge at 300.
    EXPECT_EQ(childSize(), QSizeF(160, 100));
    EXPECT_EQ(decorator->pos(), QPointF(140, 100));
    EXPECT_EQ(resizes, 1);
}

TEST_F(ResizeFixture, overlappingHandlesGoInKeyOrder)
{
    make(false, QSizeF(4, 4));
    // (-5, 1) from the child's origin lies on both the Left and the TopLeft handle: Left wins,
    // so the height stays.
    dragInScene(scene, QPointF(95, 101), QPointF(85, 91));
    // The drag is (-10, -10). Left takes only the horizontal part, 4 + 10 = 14; TopLeft would have
    // given 14 x 14.
    EXPECT_EQ(childSize(), QSizeF(14, 4));
}

TEST_F(ResizeFixture, unavailableHandleMovesInstead)
{
    make(false);
    decorator->setAvailableHandles({Qt::TopLeftSection});
    // The press is just inside the bottom right corner. With that handle unavailable, it drags the
    // whole decorator by (50, 50).
    dragInScene(scene, QPointF(299, 199), QPointF(349, 249));
    EXPECT_EQ(childSize(), QSizeF(200, 100));
    EXPECT_EQ(decorator->pos(), QPointF(150, 150));
    EXPECT_EQ(resizes, 0);
    EXPECT_EQ(moves, 1);
}

TEST_F(ResizeFixture, pressAndReleaseWithoutChangeEmitsNothing)
{
    make(false);
    dragInScene(scene, QPointF(300, 200), QPointF(300, 200));
    EXPECT_EQ(resizes, 0);
}

TEST_F(ResizeFixture, fitToSceneKeepsThePositionInside)
{
    make(false);
    decorator->setFitToSceneRect(true);
    decorator->setPos(1000, -50);
    // The item must fit as a whole: x is at most 1000 - 200 = 800, and y at least 0.
    EXPECT_EQ(decorator->pos(), QPointF(800, 0));
    dragInScene(scene, QPointF(900, 50), QPointF(1500, 50));
    EXPECT_EQ(decorator->pos(), QPointF(800, 0));
}

TEST_F(ResizeFixture, fitToSceneStopsTheDraggedCornerAtTheEdge)
{
    make(false);
    decorator->setFitToSceneRect(true);
    dragInScene(scene, QPointF(300, 200), QPointF(1200, 1300));
    // The corner stops at (1000, 1000), which leaves 1000 - 100 = 900 on each side.
    EXPECT_EQ(childSize(), QSizeF(900, 900));
}

TEST_F(ResizeFixture, handlesKeepTheirSizeOnScreen)
{
    make(false);
    decorator->setViewScale(0.5);
    // At half a unit per pixel the BottomRight handle covers 5 units around its corner.
    decorator->setAvailableHandles({Qt::BottomRightSection});
    // 8 units from the corner now misses the handle, although at a view scale of 1 it would still
    // be within reach. The second drag starts 4 units away and hits it.
    dragInScene(scene, QPointF(308, 200), QPointF(358, 200));
    EXPECT_EQ(childSize(), QSizeF(200, 100));
    dragInScene(scene, QPointF(304, 204), QPointF(354, 204));
    EXPECT_EQ(childSize(), QSizeF(250, 100));
}

namespace {

struct RotateFixture : ::testing::Test
{
    RotateFixture()
    {
        decorator = new RotateDecorator(new SizedItem(QSizeF(100, 100)), nullptr);
        scene.addItem(decorator);
        QObject::connect(decorator, &RotateDecorator::itemRotated, [this] { ++rotations; });
    }

    // The scene extends to negative coordinates because the drags circle the child's centre at
    // (50, 50) and pass to the left of it.
    QGraphicsScene scene{-500, -500, 1000, 1000};
    RotateDecorator* decorator = nullptr;
    int rotations = 0;
};

} // namespace

TEST_F(RotateFixture, handleFollowsTheMouseAroundTheCentre)
{
    struct Case
    {
        QPointF to;
        qreal rotation;
    };
    // Angles run clockwise from straight up. The range breaks at the leftward horizontal: on it
    // the result is 270, and one unit above it, 150 to the left, it is -90 + 0.4 = -89.6.
    Case const cases[] = {
        {QPointF(200, 50), 90}, {QPointF(50, 200), 180}, {QPointF(-100, 50), 270},
        {QPointF(-100, 49), -89.6}, // just above the leftward horizontal
    };
    // The handle's rectangle is grown by half its pen, so its centre stands half a unit off the
    // vertical through the child's centre: the angles come out about half a degree larger.
    for (Case const& c : cases) {
        // The handle turns with the decorator, so the press point (50, -10) is on it only at
        // rotation 0.
        decorator->setRotation(0);
        dragInScene(scene, QPointF(50, -10), c.to);
        EXPECT_NEAR(decorator->rotation(), c.rotation, 0.6);
    }
    // One signal for each of the four drags; setting the rotation back to 0 by code is not
    // counted.
    EXPECT_EQ(rotations, 4);
}

TEST_F(RotateFixture, pressAndReleaseOnTheHandleDoesNotRotate)
{
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(50, -10), QPointF(50, -10));
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(50, -10), QPointF(50, -10));
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(decorator->rotation(), 0);
}

TEST_F(RotateFixture, proxyHandlePassesPressesToTheDecorator)
{
    auto* proxy = new DecoratorHandleProxy(new QLabel("R"), decorator);
    proxy->resize(20, 20);
    decorator->setRotateHandleItem(proxy);
    // Taken after the proxy has become the handle, so that the press lands where the decorator has
    // placed it.
    QPointF const centre = proxy->mapToScene(proxy->boundingRect().center());
    dragInScene(scene, centre, QPointF(200, 50));
    EXPECT_EQ(rotations, 1);
    EXPECT_NEAR(decorator->rotation(), 90, 1);
}

TEST_F(ResizeFixture, handlesShowTheStylingPens)
{
    make(false);
    QObject styling;
    styling.setProperty("decoratorPen", QPen(Qt::blue, 1));
    styling.setProperty("strokePen", QPen(Qt::green, 3));
    styling.setProperty("decoratorSelectedPen", QPen(Qt::yellow, 1));
    styling.setProperty("strokeSelectedPen", QPen(Qt::green, 3));
    decorator->setStylingObject(&styling);
    // Renders the scene again on each call, so a later call sees the changed selection.
    auto colourAt = [this](QPointF p) {
        QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 1000, 1000), QRectF(0, 0, 1000, 1000));
        // Ends the painting before the image's pixels are read.
        painter.end();
        return QColor(image.pixel(p.toPoint()));
    };
    // The BottomRight handle's outline, with the decorator pen over the wider stroke pen.
    EXPECT_EQ(colourAt(QPointF(310, 205)), QColor(Qt::blue));
    // One pixel further out the one-unit decorator pen has ended and the three-unit stroke pen
    // still shows.
    EXPECT_EQ(colourAt(QPointF(311, 205)), QColor(Qt::green));
    decorator->setSelected(true);
    EXPECT_EQ(colourAt(QPointF(310, 205)), QColor(Qt::yellow));
}
