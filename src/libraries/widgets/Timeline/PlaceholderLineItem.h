#pragma once

#include "Timeline/TimelineScene.h"

#include <QGraphicsLineItem>

// The line that shows where a drop from outside will land, on which track; the scene gives it
// its line, pen and visibility.
class TimelineScene::PlaceholderLineItem
    : public QGraphicsLineItem
    , public TimelineScene::BaseItem<TimelineScene::PlaceholderLineItem>
{
public:
    explicit PlaceholderLineItem(QGraphicsItem* parent = nullptr);

    // Whole milliseconds of its x.
    long long position() const;
    void setPosition(long long milliseconds);
    Timeline::TrackType track() const;
    void setTrack(Timeline::TrackType value);

private:
    Timeline::TrackType trackType = Timeline::NoTrack;
};
