/*
 * Tests the pixmap item, the two clipping effects, the centring item and the viewport's mouse
 * guard. The drawing tests render a small scene into an image at one pixel per unit and read
 * single pixels back, so scene coordinates serve directly as pixel coordinates. The remaining
 * tests read geometry or the current mouse grabber.
 */
#include "CenterAlignmentItem.h"
#include "GraphicsEffectClip.h"
#include "GraphicsEffectClipPathRotated.h"
#include "GraphicsViewportMouseGuard.h"
#include "PixmapItem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

QImage renderScene(QGraphicsScene& scene)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and shown() relies on untouched pixels having zero
    // alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
    return image;
}

// A 100 x 100 red square on a scene of that size.
struct EffectFixture : ::testing::Test
{
    EffectFixture()
    {
        // The scene owns the square. Without a pen its edges lie exactly at 0 and 100.
        square = scene.addRect(0, 0, 100, 100, Qt::NoPen, Qt::red);
        scene.setSceneRect(0, 0, 100, 100);
    }

    bool shown(QImage const& image, int x, int y) const { return qAlpha(image.pixel(x, y)) == 255; }

    QGraphicsScene scene;
    QGraphicsRectItem* square;
};

} // namespace

TEST(PixmapItem, boundsFollowTheDevicePixelRatio)
{
    QPixmap picture(101, 51);
    picture.setDevicePixelRatio(2);
    PixmapItem item(picture, nullptr);
    // 101 x 51 pixels at ratio 2 are 50.5 x 25.5 units, rounded up to 51 x 26. A selectable item
    // adds half a unit on each side for its outline, giving 52 x 27.
    EXPECT_EQ(item.boundingRect(), QRectF(-0.5, -0.5, 52, 27));
    item.setFlag(QGraphicsItem::ItemIsSelectable, false);
    EXPECT_EQ(item.boundingRect(), QRectF(0, 0, 51, 26));
    EXPECT_TRUE(PixmapItem(QPixmap(), nullptr).boundingRect().isNull());
}

TEST(PixmapItem, sizeIsReadInTheItemsOwnCoordinates)
{
    PixmapItem item(QPixmap(40, 20), nullptr);
    item.setFlag(QGraphicsItem::ItemIsSelectable, false);
    item.setTransform(QTransform::fromScale(2, 2));
    // The size is meant before the item's scale, so asking for the picture's own 40 x 20 changes
    // nothing. Asking for 80 x 40 below doubles the factor from 2 to 4.
    item.setSize(QSizeF(40, 20));
    EXPECT_DOUBLE_EQ(item.transform().m11(), 2);
    item.setSize(QSizeF(80, 40));
    EXPECT_DOUBLE_EQ(item.transform().m11(), 4);

    PixmapItem empty(QPixmap(), nullptr);
    // A null pixmap has no size to scale from, so the transform stays as it was.
    empty.setSize(QSizeF(10, 10));
    EXPECT_TRUE(empty.transform().isIdentity());
}

TEST(PixmapItem, outlineUsesTheSelectedPensWhileHighlighted)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::black);
    QGraphicsScene scene;
    auto* item = new PixmapItem(picture, nullptr);
    scene.addItem(item);
    QObject styling;
    styling.setProperty("decoratorPen", QPen(Qt::blue, 1));
    styling.setProperty("decoratorSelectedPen", QPen(Qt::yellow, 1));
    item->setStylingObject(&styling);
    item->setPos(10, 10);
    item->setHighlight(true);
    QImage const image = renderScene(scene);
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));
    // The picture starts at x = 10, so this pixel belongs to the outline just outside it: yellow
    // from the selected pen, not blue.
    EXPECT_EQ(image.pixel(9, 20), qRgb(255, 255, 0));
}

TEST_F(EffectFixture, clipRectShowsOnlyItsInside)
{
    auto* effect = new GraphicsEffectClip(QRectF(10, 10, 30, 30), nullptr);
    square->setGraphicsEffect(effect);
    QImage const image = renderScene(scene);
    EXPECT_TRUE(shown(image, 20, 20));
    EXPECT_FALSE(shown(image, 60, 60));
    // An empty rectangle hides everything; it does not switch the clipping off.
    effect->setClipRect(QRectF());
    square->update();
    QImage const none = renderScene(scene);
    EXPECT_FALSE(shown(none, 20, 20));
    EXPECT_EQ(effect->property("clipRect").toRectF(), QRectF());
}

TEST_F(EffectFixture, turnedPathClips)
{
    QPainterPath path;
    path.addRect(0, 0, 50, 100);
    // The path covers the left half. Turned by 90 degrees clockwise about (50, 50), the point (25,
    // 50) goes to (50, 25), so the top half shows.
    auto* effect = new GraphicsEffectClipPathRotated(90, path, QPointF(50, 50), QTransform(), nullptr);
    square->setGraphicsEffect(effect);
    QImage const image = renderScene(scene);
    EXPECT_TRUE(shown(image, 50, 25));
    EXPECT_FALSE(shown(image, 50, 75));

    effect->setAngle(0);
    square->update();
    QImage const upright = renderScene(scene);
    EXPECT_TRUE(shown(upright, 25, 75));
    EXPECT_FALSE(shown(upright, 75, 25));
}

TEST_F(EffectFixture, pathOutsideTheItemShowsNothing)
{
    QPainterPath path;
    path.addRect(500, 500, 50, 50);
    square->setGraphicsEffect(new GraphicsEffectClipPathRotated(0, path, QPointF(), QTransform(), nullptr));
    QImage const image = renderScene(scene);
    EXPECT_FALSE(shown(image, 50, 50));
}

TEST(CenterAlignmentItem, holdsItsItemCentred)
{
    auto* held = new QGraphicsRectItem(5, 5, 40, 20);
    // The default pen would widen the bounding rectangle to 41 x 21 and change the half sizes -20
    // and -10 expected below.
    held->setPen(Qt::NoPen);
    CenterAlignmentItem centre(held, nullptr);
    EXPECT_EQ(held->parentItem(), &centre);
    EXPECT_EQ(held->pos(), QPointF(-20, -10));
    EXPECT_EQ(centre.boundingRect(), QRectF(-20, -10, 40, 20));
}

TEST(GraphicsViewportMouseGuard, leftButtonHoldsTheGrab)
{
    QWidget viewport;
    viewport.resize(50, 50);
    // Qt lets only visible widgets grab the mouse.
    viewport.show();
    GraphicsViewportMouseGuard guard(&viewport);
    viewport.installEventFilter(&guard);
    auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(5, 5), button, button, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(QWidget::mouseGrabber(), &viewport);
    // Releasing another button must not end the grab that the left button began.
    send(QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(QWidget::mouseGrabber(), &viewport);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}
