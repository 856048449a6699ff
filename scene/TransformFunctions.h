#pragma once

#include <QPointF>
#include <QSizeF>

class QImage;
class QTransform;

// Rotation angle of t in degrees, in (-180, 180]; 0 for a transform that collapses the x axis.
qreal ExtractRotation(QTransform const& t);

// Horizontal (width) and vertical (height) scale factors of t, its rotation about origin taken out.
QSizeF ExtractScale(QTransform const& t, QPointF const& origin);

// The uniform, centred scale that fits a layout of size `from` into size `to`.
QTransform RescaleTransform(QSizeF const& from, QSizeF const& to);

// 96 dots per inch in both directions, so that text is measured alike on every screen.
void applyCommonDPI(QImage& image);
