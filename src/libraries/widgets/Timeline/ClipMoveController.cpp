#include "Timeline/ClipMoveController.h"

TimelineScene::ClipMoveController::ClipMoveController(TimelineScene* owner, QObject*)
    : scene(owner)
{
}

StickyArea* TimelineScene::ClipMoveController::dragSourceArea() const
{
    return dragInProgress() ? sourceArea : nullptr;
}
