#pragma once

#include <QGraphicsEffect>

// Shows its item only inside a rectangle (item coordinates) that replaces any clip the painter had.
class GraphicsEffectClip : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(QRectF clipRect READ clipRect WRITE setClipRect)

public:
    GraphicsEffectClip(QRectF clipRect, QObject* parent);

    QRectF clipRect() const { return clipRect_; }
    // Takes effect at the item's next paint.
    void setClipRect(QRectF rect) { clipRect_ = rect; }

protected:
    void draw(QPainter* painter) override;

private:
    QRectF clipRect_;
};
