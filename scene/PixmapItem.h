/*
 * Joins a pixmap with the styling state that paint() needs; no size is stored, as it follows from
 * the pixmap and the item's transform.
 */
#pragma once

#include <QGraphicsObject>
#include <QPixmap>

// A movable, selectable picture outlined with the styling object's pens; resizable by decorators.
class PixmapItem : public QGraphicsObject
{
    Q_OBJECT

public:
    PixmapItem(QPixmap const& pixmap, QGraphicsItem* parent);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    // Keeps the bare pointer: the object is not owned, and no repaint is requested here.
    void setStylingObject(QObject* object) { stylingObject_ = object; }
    QObject* stylingObject() const { return stylingObject_; }
    bool highlight() const { return highlight_; }

signals:
    void geometryChanged();

public slots:
    void setSize(QSizeF size);
    void setHighlight(bool value);

private:
    QPixmap pixmap_;
    QObject* stylingObject_ = nullptr;
    bool highlight_ = false;
};
