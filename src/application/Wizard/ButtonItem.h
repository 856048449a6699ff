#pragma once

#include <QGraphicsObject>
#include <QPixmap>

// A picture button in a graphics scene. Its picture is a strip of three equal frames, left to
// right: normal, hovered, pressed. It takes the left button only and accepts the press, so a
// press on it starts nothing in the scene below; a release over it is a click.
class ButtonItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit ButtonItem(QGraphicsItem* parent = nullptr);

    void setPixmap(QPixmap const& pixmap);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

signals:
    void clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    int frameWidth() const;

    QPixmap picture;
    bool hovered = false;
    bool pressed = false;
};
