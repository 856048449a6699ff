/*
 * Sets up a multi-line sticky tape and asks the scene's view for the level height on each call,
 * storing none.
 */
#include "Timeline/MultiTape.h"

#include "Timeline/TimelineGraphicsView.h"

TimelineScene::MultiTape::MultiTape(TimelineScene* owner, int clipMask, Timeline::TrackType trackType,
                                    bool holdsFar, QObject* parent)
    : TapeItem<StickyMultiLine>(owner, clipMask, trackType, parent)
{
    holdsFarSide = holdsFar;
}

qreal TimelineScene::MultiTape::levelHeight() const
{
    TimelineStyle const* const style = scene->timelineView();
    // Without a view there is no style to ask, so the base height stands in.
    if (!style)
        return StickyMultiLine::levelHeight();
    return track == Timeline::OverlayTrack ? style->pipTrackLevelHeight() : style->multiTrackLevelHeight();
}
