#pragma once

#include "Timeline/TimelineScene.h"

#include "Timeline/Sticky/StickyMoveController.h"

// The timeline's drag controller: the sticky move controller with the timeline's rules for what
// moves together (a video or overlay clip takes what hangs on it; the sound of a video clip
// follows its clip through the links), where a group may land (no later than just before the
// end of the video track on the tracks that hang on it), which place is nearest (vertical
// distance weighs much more than horizontal) and how the placeholder looks.
class TimelineScene::ClipMoveController : public StickyMoveController
{
    Q_OBJECT

public:
    // The scene owns the controller as one of its items; `parent` is not used.
    ClipMoveController(TimelineScene* scene, QObject* parent);

    // The tape the running drag took its items from; null outside drags.
    StickyArea* dragSourceArea() const;
    // The items of the source tape that the running drag carries.
    QList<QGraphicsItem*> const& movingItemList() const;

protected:
    QGraphicsItem* createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const& items) const override;
    QList<QGraphicsItem*> itemsToMove(QGraphicsItem* item) const override;
    bool pointCompare(QPointF const& target, QPointF const& a, QPointF const& b) const override;
    QPointF searchPointCorrection(StickyArea* area, QPointF const& point) const override;
    void startDrag(QGraphicsItem* item) override;
    void finishDrag() override;

    TimelineScene* scene;
    // During a drag: how far right of the lead item the rightmost moving item starts (ms).
    double rightmostOffset = 0;
};
