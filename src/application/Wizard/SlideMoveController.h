#pragma once

#include "Timeline/Sticky/StickyMoveController.h"

class SlideCollectionStyle;

// The drag controller of the slide sorter: the sticky framework's drags, with a placeholder of
// one slide cell in the style's placeholder colour, and the dragged slides raised above the
// others while they move, the first on top.
class SlideMoveController : public StickyMoveController
{
    Q_OBJECT

public:
    SlideMoveController(SlideCollectionStyle const* style, QObject* parent = nullptr);

protected:
    QGraphicsItem* createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const& items) const override;
    // Raising and lowering change the z values by the same amounts, so they return to rest.
    void toggleItems(QList<QGraphicsItem*> const& items, bool raise) override;
    int placeholderZValue(StickyPoint const& point) const override;

private:
    SlideCollectionStyle const* const style;
};
