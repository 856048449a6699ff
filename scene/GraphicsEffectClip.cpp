/*
 * Swaps the painter's clip for the effect's rectangle while the source is drawn, then puts the
 * clip state back.
 */
#include "GraphicsEffectClip.h"

#include <QPainter>
#include <QPainterPath>

GraphicsEffectClip::GraphicsEffectClip(QRectF clipRect, QObject* parent)
    : QGraphicsEffect(parent)
    , clipRect_(clipRect)
{
}

void GraphicsEffectClip::draw(QPainter* painter)
{
    if (painter->hasClipping()) {
        QPainterPath const saved = painter->clipPath();
        painter->setClipRect(clipRect_, Qt::ReplaceClip);
        drawSource(painter);
        // The painter may go on to other items, which this rectangle would otherwise cut.
        painter->setClipPath(saved, Qt::ReplaceClip);
        return;
    }
    painter->setClipRect(clipRect_, Qt::ReplaceClip);
    drawSource(painter);
    painter->setClipRect(QRectF(), Qt::ReplaceClip);
    painter->setClipping(false);
}
