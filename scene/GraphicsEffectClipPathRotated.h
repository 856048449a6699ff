#pragma once

#include <QGraphicsEffect>
#include <QPainterPath>
#include <QTransform>

// Shows its item only inside a path turned by an angle (degrees) about a centre, then transformed.
class GraphicsEffectClipPathRotated : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal angle READ angle WRITE setAngle)

public:
    GraphicsEffectClipPathRotated(qreal angle, QPainterPath const& path, QPointF const& centre,
                                  QTransform const& transform, QObject* parent);

    qreal angle() const { return angle_; }
    // Takes effect at the item's next paint.
    void setAngle(qreal angle) { angle_ = angle; }

protected:
    void draw(QPainter* painter) override;

private:
    qreal angle_;
    QPainterPath path_;
    QPointF centre_;
    QTransform transform_;
};
