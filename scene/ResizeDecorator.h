#pragma once

#include "AbstractDecorator.h"

#include <QMetaType>
#include <QSet>

#include <map>

// Resizes its child by square handles at the corners and edge midpoints, keyed by frame section.
class ResizeDecorator : public AbstractDecorator
{
    Q_OBJECT

public:
    ResizeDecorator(QGraphicsObject* child, QGraphicsItem* parent, bool preserveAspect);
    ~ResizeDecorator() override;

    QSet<Qt::WindowFrameSection> availableHandles() const { return availableHandles_; }
    QPen currentPen() const;

    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;
    // A slot of the base class; not declared as one again, so the meta-object adds no second entry.
    void updateDecoration() override;

signals:
    void itemResized();

public slots:
    void setAvailableHandles(QSet<Qt::WindowFrameSection> h);
    void setPreserveAspect(bool mode);

protected:
    QVariant itemChange(GraphicsItemChange change, QVariant const& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Qt::WindowFrameSection sectionAt(QPointF const& scenePos) const;
    QRectF draggedRect(Qt::WindowFrameSection section, QPointF const& drag) const;
    QPointF clampedIntoScene(QPointF p) const;

    std::map<Qt::WindowFrameSection, QGraphicsItem*> handles_;
    Qt::WindowFrameSection currentSection_ = Qt::NoSection;
    QSet<Qt::WindowFrameSection> availableHandles_;
    QRectF startRect_;
    QPointF startPosition_;
    QPointF grabOffset_;
    bool preserveAspect_;
    bool resized_ = false;
};

Q_DECLARE_METATYPE(QSet<Qt::WindowFrameSection>)
