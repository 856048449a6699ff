#pragma once

#include "Timeline/Sticky/StickyArea.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QList>
#include <QPointF>

#include <ostream>

// A plain box of a given size with its top-left corner at its position, movable and selectable
// like the items the areas arrange.
class Box : public QGraphicsRectItem
{
public:
    Box(qreal width, qreal height);
};

// A scene shown one to one in a frameless view at the window's top-left corner, so that a scene
// point is the same window point; the mouse is driven through the window as a user's would be.
class StickyScene
{
public:
    explicit StickyScene(QSizeF size = QSizeF(1000, 600));
    ~StickyScene();

    // A new box in the scene at (x, y).
    Box* addBox(qreal width, qreal height, QPointF position = QPointF());
    QList<Box*> addBoxes(int count, qreal width, qreal height);

    void press(QPointF scenePoint);
    void move(QPointF scenePoint);
    void release(QPointF scenePoint);
    // Press, then moves in steps of at most `step` pixels to `to`, then release.
    void drag(QPointF from, QPointF to, qreal step = 5);
    // Press, release and press again within the double-click interval; the button stays down.
    void doubleClickAndHold(QPointF scenePoint);

    QGraphicsScene scene;
    QGraphicsView view;

private:
    QPoint windowPoint(QPointF scenePoint) const;
};

// A point of the area at an index (and position).
StickyArea::StickyPoint pointAt(StickyArea& area, int index, QPointF pos = QPointF());
// The area's items in list order.
QList<QGraphicsItem*> areaItems(StickyArea const& area);
// Their x positions in list order.
QList<qreal> itemXs(QList<QGraphicsItem*> const& items);

// How failed expectations show points and rectangles.
void PrintTo(QPointF const& point, std::ostream* out);
void PrintTo(QRectF const& rect, std::ostream* out);
