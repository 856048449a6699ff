/*
 * Sets up a scene in a shown view and sends mouse events to that view's native window, so that
 * tests go through Qt's normal event path. Press, move and release all convert their scene point
 * with windowPoint, and drag and the double click are built from those three. The free functions
 * turn an area's contents into lists and print points and rectangles.
 */
#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyArea.h"

#include <QTest>
#include <QWindow>

#include <cmath>

Box::Box(qreal width, qreal height)
    : QGraphicsRectItem(0, 0, width, height)
{
    setFlags(ItemIsMovable | ItemIsSelectable);
    setPen(Qt::NoPen);
    setBrush(Qt::gray);
}

StickyScene::StickyScene(QSizeF size)
    : view(&scene)
{
    // A fixed scene rectangle keeps the view from shifting as items are added; otherwise it would
    // grow with them.
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    view.setFrameShape(QFrame::NoFrame);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFixedSize(size.toSize());
    view.show();
    // The mouse calls go through windowHandle, which is null until the view has a native window.
    if (!QTest::qWaitForWindowExposed(&view))
        qWarning("the test view was never exposed");
}

StickyScene::~StickyScene() = default;

Box* StickyScene::addBox(qreal width, qreal height, QPointF position)
{
    auto* const box = new Box(width, height);
    box->setPos(position);
    // The scene owns the box from here on.
    scene.addItem(box);
    return box;
}

QList<Box*> StickyScene::addBoxes(int count, qreal width, qreal height)
{
    QList<Box*> boxes;
    for (int i = 0; i < count; ++i)
        boxes.append(addBox(width, height));
    return boxes;
}

void StickyScene::press(QPointF scenePoint)
{
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(scenePoint));
}

void StickyScene::move(QPointF scenePoint)
{
    QTest::mouseMove(view.windowHandle(), windowPoint(scenePoint));
}

void StickyScene::release(QPointF scenePoint)
{
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(scenePoint));
}

void StickyScene::drag(QPointF from, QPointF to, qreal step)
{
    press(from);
    QPointF const path = to - from;
    // At least one move is sent even when both ends are equal. A path of 12 pixels at step 5 gives
    // ceil(2.4) = 3 moves of 4 pixels, the last one landing on `to`.
    int const steps = std::max(1, static_cast<int>(std::ceil(std::hypot(path.x(), path.y()) / step)));
    for (int i = 1; i <= steps; ++i)
        move(from + path * (static_cast<qreal>(i) / steps));
    release(to);
}

void StickyScene::doubleClickAndHold(QPointF scenePoint)
{
    press(scenePoint);
    release(scenePoint);
    // A release moves the test clock past the double-click interval; the second press must
    // come within it.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    press(scenePoint);
}

QPoint StickyScene::windowPoint(QPointF scenePoint) const
{
    // mapFromScene answers in viewport coordinates, while the events go to the window.
    return view.viewport()->mapTo(view.window(), view.mapFromScene(scenePoint));
}

StickyArea::StickyPoint pointAt(StickyArea& area, int index, QPointF pos)
{
    return {&area, pos, 0, index};
}

QList<QGraphicsItem*> areaItems(StickyArea const& area)
{
    return QList<QGraphicsItem*>(area.begin(), area.end());
}

QList<qreal> itemXs(QList<QGraphicsItem*> const& items)
{
    QList<qreal> xs;
    for (QGraphicsItem const* item : items)
        xs.append(item->scenePos().x());
    return xs;
}

void PrintTo(QPointF const& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

void PrintTo(QRectF const& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}
