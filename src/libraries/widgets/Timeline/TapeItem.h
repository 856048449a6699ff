#pragma once

#include "Timeline/TimelineScene.h"

#include "Timeline/Sticky/StickyArea.h"

#include <boost/function.hpp>

// A tape of the timeline: a sticky area of kind T (the video tape's magnetic line, the
// multi-level lines, the composite area of the video sound) with the timeline's rules for what
// it takes, where clips may start and when a drag stays on it.
template <class T>
class TimelineScene::TapeItem : public T
{
public:
    // The clip mask holds the clip types the tape takes (Timeline::Clip::Type bits).
    TapeItem(TimelineScene* scene, int clipMask, Timeline::TrackType track, QObject* parent);

    // Attached tapes take nothing while the video tape is empty or its last clip is dragged
    // away; every tape takes only clips of its types.
    bool isAcceptable(QList<QGraphicsItem*> const& items) const override;
    // Never before 0; on the attached tapes no later than the shortest clip before the end of
    // the video track.
    using StickyArea::findStickyPoint;
    StickyArea::StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    // Only the video tape and the video sound show where a drag lands.
    bool placeholderNeeded() const override;
    bool isMovingHolded(QRectF const& rect) const override;

    Timeline::TrackType trackType() const;

protected:
    TimelineScene* scene;
    boost::function<bool(ClipItem const*)> filter;
    Timeline::TrackType track;
    // Whether a drag anywhere past the header's far edge stays on the tape.
    bool holdsFarSide = false;

private:
    bool attachedTrack() const;
};
