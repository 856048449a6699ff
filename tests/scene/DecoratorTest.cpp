/*
 * Tests the transform helpers, the chain of item-change handlers and the behaviour that decorators
 * share, using ResizeDecorator as the concrete class. A decorator becomes the parent of its child
 * item and takes over its position, rotation and selection, while the child keeps its scale. The
 * mouse tests send events straight to a scene, with no view involved, and then read the selection,
 * the position and the number of signals.
 */
#include "SceneTestSupport.h"

#include "ResizeDecorator.h"
#include "TransformFunctions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMetaMethod>
#include <QTransform>

namespace {

// The tolerance absorbs the rounding that sines and cosines leave in mapped points.
void expectPointNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
}

} // namespace

TEST(TransformFunctions, rescaleFitsAndCentres)
{
    QTransform const same = RescaleTransform(QSizeF(1280, 720), QSizeF(1920, 1080));
    EXPECT_DOUBLE_EQ(same.m11(), 1.5);
    EXPECT_DOUBLE_EQ(same.m22(), 1.5);
    expectPointNear(same.map(QPointF(0, 0)), QPointF(0, 0));

    // The smaller ratio wins: 1440 / 1280 = 1.125 against 1080 / 720 = 1.5. The scaled height is
    // 720 * 1.125 = 810, and half of the remaining 270 gives the offset of 135.
    QTransform const narrower = RescaleTransform(QSizeF(1280, 720), QSizeF(1440, 1080));
    EXPECT_DOUBLE_EQ(narrower.m11(), 1.125);
    expectPointNear(narrower.map(QPointF(0, 0)), QPointF(0, 135));

    // A default QSizeF is invalid, with both sides -1, and a zero width has no ratio to scale by,
    // so both give the identity.
    EXPECT_TRUE(RescaleTransform(QSizeF(), QSizeF(1920, 1080)).isIdentity());
    EXPECT_TRUE(RescaleTransform(QSizeF(0, 720), QSizeF(1920, 1080)).isIdentity());
    EXPECT_TRUE(RescaleTransform(QSizeF(640, 360), QSizeF(640, 360)).isIdentity());
}

TEST(TransformFunctions, rotationKeepsItsQuadrant)
{
    // An arctangent of m12 / m11 alone would give -60 here, as tan(120) equals tan(-60). The signs
    // of both entries are needed to keep the quadrant.
    EXPECT_NEAR(ExtractRotation(QTransform().rotate(120)), 120, 1e-9);
    EXPECT_NEAR(ExtractRotation(QTransform().rotate(-45)), -45, 1e-9);
    EXPECT_EQ(ExtractRotation(QTransform()), 0);
    // The rotation must not leak into the scale: m11 is 2 * cos(120) = -1 in this transform, yet
    // the factor is 2 on both axes.
    QSizeF const scale = ExtractScale(QTransform().rotate(120).scale(2, 2), QPointF(10, 5));
    EXPECT_NEAR(scale.width(), 2, 1e-9);
    EXPECT_NEAR(scale.height(), 2, 1e-9);
}

TEST(TransformFunctions, commonDpi)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    applyCommonDPI(image);
    // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded to 3780.
    EXPECT_EQ(image.dotsPerMeterX(), 3780);
    EXPECT_EQ(image.dotsPerMeterY(), 3780);
}

TEST(ItemChangeDelegate, runsHandlersInOrder)
{
    PlainItem item;
    ItemChangeDelegate delegate(&item);
    // With no handlers the value comes back unchanged.
    EXPECT_EQ(delegate.delegateItemChange(QGraphicsItem::ItemPositionChange, QVariant(3)).toInt(), 3);
    delegate.handlers().append([](ItemChangeDelegate*, QGraphicsItem::GraphicsItemChange, QVariant const& v) {
        return QVariant(v.toInt() * 10);
    });
    delegate.handlers().append([](ItemChangeDelegate*, QGraphicsItem::GraphicsItemChange, QVariant const& v) {
        return QVariant(v.toInt() + 1);
    });
    // Each handler receives the result of the one before: 3 * 10 + 1 = 31. The opposite order
    // would give (3 + 1) * 10 = 40.
    EXPECT_EQ(delegate.delegateItemChange(QGraphicsItem::ItemPositionChange, QVariant(3)).toInt(), 31);
}

TEST(AbstractDecorator, viewScaleCancelsTheDecoratorsOwnScale)
{
    auto* child = new SizedItem(QSizeF(100, 50));
    ResizeDecorator decorator(child, nullptr, false);
    decorator.setTransform(QTransform::fromScale(4, 1));
    decorator.setViewScale(2);
    // The decorator divides by its own horizontal factor, 2 / 4 = 0.5, while the child is handed
    // the undivided 2.
    EXPECT_DOUBLE_EQ(decorator.viewScale(), 0.5);
    EXPECT_DOUBLE_EQ(child->receivedViewScale, 2);

    // A zero scale cannot be divided by, so the view scale is kept as given.
    decorator.setTransform(QTransform::fromScale(0, 0));
    decorator.setViewScale(2);
    EXPECT_DOUBLE_EQ(decorator.viewScale(), 2);
}

TEST(AbstractDecorator, adjustToChildMovesThePlacementOntoTheDecorator)
{
    auto* child = new SizedItem(QSizeF(100, 50));
    child->setPos(100, 50);
    child->setTransform(QTransform().rotate(30).scale(2, 2));
    // Three corners that are not in one line determine an affine transform, so comparing them
    // before and after covers the whole placement.
    QPointF const corners[] = {QPointF(0, 0), QPointF(100, 0), QPointF(100, 50)};
    QPointF before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = child->mapToScene(corners[i]);

    ResizeDecorator decorator(child, nullptr, false);

    expectPointNear(decorator.pos(), QPointF(100, 50));
    // The child's transform scales first and then turns, so the turn can move out to the parent
    // while the scale of 2 stays inside, without shifting a point in the scene.
    QTransform const turn = QTransform().rotate(30);
    EXPECT_NEAR(decorator.transform().m11(), turn.m11(), 1e-9);
    EXPECT_NEAR(decorator.transform().m12(), turn.m12(), 1e-9);
    EXPECT_NEAR(decorator.transform().m21(), turn.m21(), 1e-9);
    EXPECT_NEAR(decorator.transform().dx(), 0, 1e-9);
    expectPointNear(child->pos(), QPointF(0, 0));
    EXPECT_EQ(child->rotation(), 0);
    EXPECT_NEAR(child->transform().m11(), 2, 1e-9);
    EXPECT_NEAR(child->transform().m12(), 0, 1e-9);
    for (int i = 0; i < 3; ++i)
        expectPointNear(child->mapToScene(corners[i]), before[i]);
}

TEST(AbstractDecorator, plainChildIsDecoratedAndSetSizeOnlyUpdates)
{
    auto* child = new PlainItem;
    ResizeDecorator decorator(child, nullptr, false);
    int decorations = 0;
    // Connected after construction, so only what setSize() emits is counted.
    QObject::connect(&decorator, &AbstractDecorator::decorationChanged, [&] { ++decorations; });
    decorator.setSize(QSizeF(10, 10));
    EXPECT_EQ(decorations, 1);
    // The plain item keeps its 50 x 50 size, yet the decoration is still refreshed once.
    EXPECT_EQ(child->boundingRect(), QRectF(0, 0, 50, 50));
    EXPECT_FALSE(child->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_TRUE(decorator.flags() & QGraphicsItem::ItemIsSelectable);
}

TEST(AbstractDecorator, childRectWithoutChildIsNull)
{
    ResizeDecorator decorator(nullptr, nullptr, false);
    EXPECT_TRUE(decorator.childRect().isNull());
}

TEST(AbstractDecorator, nestedChildRectComesFromTheInnerDecorator)
{
    auto* child = new SizedItem(QSizeF(80, 40));
    auto* inner = new ResizeDecorator(child, nullptr, false);
    ResizeDecorator outer(inner, nullptr, false);
    EXPECT_EQ(outer.childRect(), QRectF(0, 0, 80, 40));
    // The inner decorator gives up being movable, so that a drag moves the outer one with
    // everything in it.
    EXPECT_FALSE(inner->flags() & QGraphicsItem::ItemIsMovable);
}

TEST(AbstractDecorator, pressSelectsTheDecoratorUnlessControlIsHeld)
{
    QGraphicsScene scene(0, 0, 1000, 1000);
    auto* first = new ResizeDecorator(new SizedItem(QSizeF(100, 100)), nullptr, false);
    auto* second = new ResizeDecorator(new SizedItem(QSizeF(100, 100)), nullptr, false);
    scene.addItem(first);
    scene.addItem(second);
    // Both start at the origin; moving this one away leaves the point (350, 350) over it alone.
    second->setPos(300, 300);
    first->setSelected(true);

    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(350, 350), QPointF(350, 350),
                   Qt::ControlModifier);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(350, 350), QPointF(350, 350),
                   Qt::ControlModifier);
    EXPECT_TRUE(first->isSelected());

    // Puts the second decorator back to a known state, since the press with Control may have
    // selected it.
    second->setSelected(false);
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(350, 350), QPointF(350, 350));
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(350, 350), QPointF(350, 350));
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_TRUE(second->highlight());
}

TEST(AbstractDecorator, dragEmitsOneItemMovedAtRelease)
{
    QGraphicsScene scene(0, 0, 1000, 1000);
    auto* decorator = new ResizeDecorator(new SizedItem(QSizeF(100, 100)), nullptr, false);
    scene.addItem(decorator);
    int moves = 0;
    QObject::connect(decorator, &AbstractDecorator::itemMoved, [&] { ++moves; });
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(50, 50), QPointF(50, 50));
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(60, 60), QPointF(50, 50));
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(80, 70), QPointF(50, 50));
    EXPECT_EQ(moves, 0);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(80, 70), QPointF(50, 50));
    EXPECT_EQ(moves, 1);
    // The press point stays (50, 50) for all the events, so the total shift is (80 - 50, 70 - 50)
    // = (30, 20), whatever the steps between.
    expectPointNear(decorator->pos(), QPointF(30, 20));
}

TEST(AbstractDecorator, derivedDecoratorsAddOnlyTheirOwnMethods)
{
    ResizeDecorator decorator(nullptr, nullptr, false);
    QMetaObject const* meta = decorator.metaObject();
    // methodOffset() is the index of the first method that the class itself declares, so the
    // difference leaves out the inherited ones. Signals come first in that order, which puts
    // itemResized() at the offset.
    EXPECT_EQ(meta->methodCount() - meta->methodOffset(), 3);
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(), "itemResized()");
    EXPECT_LT(meta->indexOfSlot("updateDecoration()"), meta->methodOffset());
    EXPECT_NE(meta->indexOfSlot("setAvailableHandles(QSet<Qt::WindowFrameSection>)"), -1);
    // The lookup gives 0 for a type name that is not registered with the meta-type system.
    EXPECT_NE(QMetaType::type("QSet<Qt::WindowFrameSection>"), 0);
    // Qt compares the class name as text and returns null for one it does not know, so this shows
    // that the second base is visible to qobject_cast-style lookups.
    EXPECT_TRUE(decorator.qt_metacast("ItemChangeDelegate"));
}
