#pragma once

#include <QApplication>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

// A child with the optional slots a decorator looks for: a rectangle from its origin that
// setSize changes, and the last view scale it was told.
class SizedItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit SizedItem(QSizeF size, QGraphicsItem* parent = nullptr)
        : QGraphicsObject(parent)
        , size_(size)
    {
    }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), size_); }
    void paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*) override
    {
        painter->fillRect(boundingRect(), Qt::red);
    }

    qreal receivedViewScale = 0;

signals:
    void geometryChanged();

public slots:
    void setSize(QSizeF size)
    {
        prepareGeometryChange();
        size_ = size;
        emit geometryChanged();
    }
    void setViewScale(qreal s) { receivedViewScale = s; }

private:
    QSizeF size_;
};

// A plain item without any optional slot.
class PlainItem : public QGraphicsObject
{
public:
    QRectF boundingRect() const override { return QRectF(0, 0, 50, 50); }
    void paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*) override {}
};

inline void sendSceneMouse(QGraphicsScene& scene, QEvent::Type type, QPointF scenePos, QPointF downScenePos,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setButtonDownScenePos(Qt::LeftButton, downScenePos);
    event.setModifiers(modifiers);
    QApplication::sendEvent(&scene, &event);
}

// Press at `from`, move through `to`, release there.
inline void dragInScene(QGraphicsScene& scene, QPointF from, QPointF to)
{
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, from, from);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, to, from);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, to, from);
}
