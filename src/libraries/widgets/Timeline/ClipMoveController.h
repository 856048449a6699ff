#pragma once

#include "Timeline/TimelineScene.h"

#include "Timeline/Sticky/StickyMoveController.h"

// The timeline's drag controller: the sticky move controller of the scene's tapes and clip
// items.
class TimelineScene::ClipMoveController : public StickyMoveController
{
    Q_OBJECT

public:
    // The scene owns the controller as one of its items; `parent` is not used.
    ClipMoveController(TimelineScene* scene, QObject* parent);

    // The tape the running drag took its items from; null outside drags.
    StickyArea* dragSourceArea() const;

protected:
    TimelineScene* scene;
};
