#include "Timeline/VideoTape.h"

#include "Timeline/ClipItem.h"

TimelineScene::VideoTape::VideoTape(TimelineScene* owner, int clipMask, Timeline::TrackType trackType,
                                    QObject* parent)
    : TapeItem<StickyMagneticLine>(owner, clipMask, trackType, parent)
{
    holdsFarSide = true;
}

qreal TimelineScene::VideoTape::itemDuration(QGraphicsItem* item) const
{
    qreal const duration = StickyMagneticLine::itemDuration(item);
    auto const* const clipItem = dynamic_cast<ClipItem const*>(item);
    return clipItem ? duration - static_cast<qreal>(clipItem->transitionDuration()) : duration;
}
