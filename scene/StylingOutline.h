#pragma once

class QObject;
class QPainter;
class QRectF;

// The frame that an item of the edit scene draws around itself with the pens of its styling
// object: its "strokePen", then its "decoratorPen" over it, or their selected forms
// ("strokeSelectedPen", "decoratorSelectedPen") while the item is highlighted. Without a styling
// object nothing is drawn.
void paintStylingOutline(QPainter* painter, QObject const* stylingObject, bool highlighted, QRectF const& rect);
