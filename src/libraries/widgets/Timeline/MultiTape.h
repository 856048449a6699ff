#pragma once

#include "Timeline/TapeItem.h"

#include "Timeline/Sticky/StickyMultiLine.h"

// A tape of overlapping clips stacked on levels: overlays, linked sound, titles, music.
class TimelineScene::MultiTape : public TimelineScene::TapeItem<StickyMultiLine>
{
public:
    MultiTape(TimelineScene* scene, int clipMask, Timeline::TrackType track, bool holdsFarSide, QObject* parent);

    // The style's level height of the overlay track, or of the other multi-level tracks.
    qreal levelHeight() const override;
};
