#include "Timeline/ClipItem.h"

#include "Timeline/Sticky/StickyLinksSynchronizer.h"

#include "Util/ScopedFlagInvert.h"

#include <algorithm>
#include <vector>

using Zanvel::Util::ScopedFlagInvert;

namespace {

// Holds every tape of the scene but the one of the resized clip still while the resize moves
// the clips after it and what hangs on them, and lays each out once at the end: a tape of a
// thousand titles lays out once a step, not once a moved clip.
class HeldTapes
{
public:
    HeldTapes(TimelineScene* scene, StickyArea const* kept)
    {
        if (!scene)
            return;
        for (Timeline::TrackType track : {Timeline::VideoTrack, Timeline::OverlayTrack, Timeline::VideoSoundTrack,
                                          Timeline::LinkedAudioTrack, Timeline::TitleTrack, Timeline::MusicTrack})
        {
            StickyArea* const area = scene->trackInfo(track).area;
            if (!area || area == kept || area->frozen)
                continue;
            area->frozen = true;
            held.push_back(area);
        }
    }

    ~HeldTapes()
    {
        for (StickyArea* area : held)
        {
            area->frozen = false;
            area->updateLayout(nullptr);
        }
    }

    HeldTapes(HeldTapes const&) = delete;
    HeldTapes& operator=(HeldTapes const&) = delete;

private:
    std::vector<StickyArea*> held;
};

} // namespace

TimelineScene::ClipItem::ResizeContext TimelineScene::ClipItem::currentContext() const
{
    return {resizeBorder, spacing, timing()};
}

// Photos and titles stretch without a bound; a clip with a source stops at its first and last
// frame. Either keeps room for its transitions and the shortest clip.
TimelineScene::ClipItem::ResizeContext TimelineScene::ClipItem::prepareResize(ResizeContext const& context,
                                                                            ResizeBorder border, long long time) const
{
    ResizeContext result = context;
    if (!clip)
        return result;
    result.border = border;
    if (border == NoBorder)
        return result;
    Timeline::ClipTiming const& from = context.timing;
    Timeline::ClipTiming& to = result.timing;
    long long const minimum = storedTiming.transitionDuration + MIN_DURATION + leftShiftDuration;
    long long const end = from.timestamp + from.duration;
    if (clip->unlimitedDuration)
    {
        if (border == RightBorder)
        {
            to.duration = std::max(time - from.timestamp, minimum);
        }
        else
        {
            to.timestamp = std::min(end - minimum, time);
            to.duration = end - to.timestamp;
        }
        return result;
    }
    long long const sourceStart = from.timestamp - from.sourcePosition;
    long long const available = storedTiming.sourceDuration - from.sourcePosition;
    if (border == RightBorder)
    {
        to.duration = std::max(minimum, std::min(time - from.timestamp, available));
    }
    else
    {
        to.timestamp = std::max(sourceStart, std::min(end - minimum, time));
        to.duration = end - to.timestamp;
    }
    to.sourcePosition = to.timestamp - sourceStart;
    return result;
}

// The item takes the context, its sound is trimmed exactly like it, and its linked clips keep
// their place on the timeline (or follow a photo's start) and fade while they lie outside it.
void TimelineScene::ClipItem::applyResize(ResizeContext const& context)
{
    ScopedFlagInvert const guard(applyingResize);
    HeldTapes const held(qobject_cast<TimelineScene*>(scene()), synchronizer ? synchronizer->findArea(this) : nullptr);
    long long const oldSourcePosition = timing().sourcePosition;
    storedTiming = context.timing;
    disturb();
    prepareGeometryChange();
    setPos(static_cast<qreal>(context.timing.timestamp), pos().y());
    setDuration(context.timing.duration);
    updateContent();
    resizeBorder = context.border;
    spacing = context.spacing;
    if (synchronizer)
    {
        synchronizer->updateLayout(this);
        for (QGraphicsItem* slave : synchronizer->slaves(this))
        {
            auto* const sound = dynamic_cast<ClipItem*>(slave);
            if (!sound || sound->track() != Timeline::VideoSoundTrack)
                continue;
            ResizeContext soundContext = context;
            soundContext.timing.track = Timeline::VideoSoundTrack;
            sound->applyResize(soundContext);
        }
        restoreSlavesAfterResize(context, oldSourcePosition);
        fadeSlavesOutside(context);
    }
    updateContent();
}

void TimelineScene::ClipItem::finishResize()
{
    resizeBorder = NoBorder;
}

// A trimmed start shifts the offsets back by what was cut, so that linked clips stay put; the
// clip's own sound and a moved end leave them as they are.
void TimelineScene::ClipItem::restoreSlavesAfterResize(ResizeContext const& context, long long oldSourcePosition)
{
    qreal const shift = static_cast<qreal>(context.timing.sourcePosition - oldSourcePosition);
    bool const keep = context.border == RightBorder;
    synchronizer->restoreSlaves(this, [keep, shift](QGraphicsItem* slave, QPointF const& offset) {
        auto const* const item = dynamic_cast<ClipItem const*>(slave);
        if (keep || (item && item->track() == Timeline::VideoSoundTrack))
            return offset;
        return offset - QPointF(shift, 0);
    });
}

void TimelineScene::ClipItem::fadeSlavesOutside(ResizeContext const& context)
{
    qreal const duration = static_cast<qreal>(context.timing.duration);
    qreal const cut = static_cast<qreal>(context.spacing);
    bool const left = context.border == LeftBorder;
    bool const unlimited = clip && clip->unlimitedDuration;
    auto const fade = [this](QGraphicsItem* item, qreal opacity) {
        item->setOpacity(opacity);
        if (QSharedPointer<QGraphicsItem> const indicator = synchronizer->slaveIndicator(item))
            indicator->setOpacity(opacity);
    };
    for (QGraphicsItem* slave : synchronizer->slaves(this))
    {
        qreal const offset = synchronizer->linkMap().value(slave).offset.x();
        bool const outside = unlimited ? offset > duration - cut
                                       : offset < (left ? cut : 0) || offset > (left ? duration : duration - cut);
        fade(slave, outside ? 0.5 : 1.0);
        for (QGraphicsItem* follower : synchronizer->slaves(slave))
            fade(follower, slave->opacity());
    }
}
