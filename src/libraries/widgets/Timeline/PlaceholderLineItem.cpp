/*
 * Keeps the drop time as the item's own x, with the track beside it.
 */
#include "Timeline/PlaceholderLineItem.h"

TimelineScene::PlaceholderLineItem::PlaceholderLineItem(QGraphicsItem* parent)
    : QGraphicsLineItem(parent)
{
}

long long TimelineScene::PlaceholderLineItem::position() const
{
    // Adding a half before truncating rounds a non-negative x: 1499.6 gives 1500.
    return static_cast<long long>(x() + 0.5);
}

void TimelineScene::PlaceholderLineItem::setPosition(long long milliseconds)
{
    setX(static_cast<qreal>(milliseconds));
}

Timeline::TrackType TimelineScene::PlaceholderLineItem::track() const
{
    return trackType;
}

void TimelineScene::PlaceholderLineItem::setTrack(Timeline::TrackType value)
{
    trackType = value;
}
