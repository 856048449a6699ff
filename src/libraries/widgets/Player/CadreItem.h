#pragma once

#include <QGraphicsObject>
#include <QRectF>

// The rectangular frame that the crop, censor and zoom tools put on the edit scene to show the
// area their effect covers. A resize decorator around it moves it and, through the slots, resizes
// and highlights it. It paints itself with the pens of the styling object and nothing without
// one. Its rectangle always starts at (0, 0): its position is the frame's top left corner.
class CadreItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit CadreItem(QGraphicsItem* parent = nullptr);
    ~CadreItem() override;

    // The object whose "decoratorPen", "decoratorSelectedPen", "strokePen" and
    // "strokeSelectedPen" the frame paints with; not owned.
    void setStylingObject(QObject* object) { stylingObject = object; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    // Takes the size of `rect`; its position is not used.
    void setRect(QRectF const& rect);

public slots:
    // The size the user resized the frame to, in the item's own coordinates.
    void setSize(QSizeF const& size);
    void setHighlight(bool value);

private:
    QObject* stylingObject = nullptr;
    QRectF rect;
    bool highlight = false;
};
