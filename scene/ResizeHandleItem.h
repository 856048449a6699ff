#pragma once

#include <QGraphicsRectItem>
#include <QPen>

// A square handle outlined twice: the inner pen first, the pen over it.
class ResizeHandleItem : public QGraphicsRectItem
{
public:
    ResizeHandleItem(QRectF const& rect, QGraphicsItem* parent);

    void installPen(QPen const& pen) { pen_ = pen; }
    void installInnerPen(QPen const& pen) { innerPen_ = pen; }

    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    QPen pen_;
    QPen innerPen_;
};

class QObject;

// Gives a handle the styling object's pens: the selected ones while highlighted.
void installStylingPens(QGraphicsItem* handle, QObject const* stylingObject, bool highlighted);
