#include "Timeline/VideoTape.h"

#include "Timeline/ClipItem.h"

TimelineScene::VideoTape::VideoTape(TimelineScene* owner, int clipMask, Timeline::TrackType trackType,
                                    QObject* parent)
    : TapeItem<StickyMagneticLine>(owner, clipMask, trackType, parent)
{
    holdsFarSide = true;
}

// Every layout and gap search asks each item: clip items are told from placeholders by their
// type.
qreal TimelineScene::VideoTape::itemDuration(QGraphicsItem* item) const
{
    qreal const duration = StickyMagneticLine::itemDuration(item);
    if (item->type() != ClipItem::Type)
        return duration;
    return duration - static_cast<qreal>(static_cast<ClipItem const*>(item)->transitionDuration());
}
