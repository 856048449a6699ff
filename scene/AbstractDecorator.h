#pragma once

#include "ItemChangeDelegate.h"

#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Base of the items that wrap a child item, take over its placement, draw handles around it and
// turn drags on them into calls on the child. Edits reach the child through optional slots looked
// up by signature; the child never knows its decorator.
class AbstractDecorator : public QGraphicsObject, public ItemChangeDelegate
{
    Q_OBJECT

public:
    AbstractDecorator(QGraphicsObject* child, QGraphicsItem* parent);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    QGraphicsObject* child() const { return child_; }
    qreal viewScale() const { return viewScale_; }
    bool highlight() const { return highlight_; }
    bool fitToSceneRect() const { return fitToSceneRect_; }

    void setStylingObject(QObject* object) { stylingObject_ = object; }
    QObject* stylingObject() const { return stylingObject_; }

    // The child's rectangle in decorator coordinates.
    Q_INVOKABLE QRectF childRect() const;

signals:
    void itemMoved();
    void geometryChanged();
    void decorationChanged();

public slots:
    virtual void setEditable(bool editable, QPointF pos);
    virtual void setSize(QSizeF size);
    virtual void setViewScale(qreal s);
    void setHighlight(bool);
    void setFitToSceneRect(bool fit);
    virtual void updateDecoration() = 0;

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, QVariant const& value) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

    void setUpChildConnections();
    // Moves the child's placement onto the decorator; the child keeps only its scale.
    void adjustToChild();

    // The QPen property `name` of the styling object; a default pen without one.
    QPen stylingPen(char const* name) const;

private:
    bool childHasSlot(char const* signature) const;

    QGraphicsObject* child_;
    qreal viewScale_ = 1.0;
    bool moved_ = false;
    QObject* stylingObject_ = nullptr;
    bool highlight_ = false;
    bool fitToSceneRect_ = false;
};
