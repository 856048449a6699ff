#pragma once

#include "Timeline/TapeItem.h"

#include "Timeline/Sticky/StickyMagneticLine.h"

// The video tape: clips end to end, each overlapping the next by its own transition.
class TimelineScene::VideoTape : public TimelineScene::TapeItem<StickyMagneticLine>
{
public:
    VideoTape(TimelineScene* scene, int clipMask, Timeline::TrackType track, QObject* parent);

    qreal itemDuration(QGraphicsItem* item) const override;
};
