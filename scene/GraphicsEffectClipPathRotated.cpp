/*
 * Builds the clip path anew at each draw from the current angle and limits it to the effect's
 * bounds.
 */
#include "GraphicsEffectClipPathRotated.h"

#include <QPainter>

GraphicsEffectClipPathRotated::GraphicsEffectClipPathRotated(qreal angle, QPainterPath const& path,
                                                             QPointF const& centre, QTransform const& transform,
                                                             QObject* parent)
    : QGraphicsEffect(parent)
    , angle_(angle)
    , path_(path)
    , centre_(centre)
    , transform_(transform)
{
}

void GraphicsEffectClipPathRotated::draw(QPainter* painter)
{
    QTransform turn;
    // The call written last acts first on a point: for centre (50, 50) and 90 degrees, (60, 50)
    // goes to (10, 0), then (0, 10), then (50, 60).
    turn.translate(centre_.x(), centre_.y());
    turn.rotate(angle_);
    turn.translate(-centre_.x(), -centre_.y());
    QPainterPath bounds;
    bounds.addRect(boundingRect());
    QPainterPath const clip = transform_.map(turn.map(path_)).intersected(bounds);
    // With no overlap between path and bounds there is nothing to show.
    if (clip.isEmpty())
        return;
    painter->save();
    painter->setClipPath(clip, Qt::ReplaceClip);
    drawSource(painter);
    painter->restore();
}
