// Selecting clips from the scene: a track through its header, and the next clip by the arrow
// keys.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/Sticky/StickyArea.h"

#include "Timeline/Object.h"

#include <algorithm>

QList<TimelineScene::ClipItem*> TimelineScene::selectedClips() const
{
    QList<ClipItem*> clips;
    for (QGraphicsItem* item : selectedItems())
    {
        if (auto* const clip = dynamic_cast<ClipItem*>(item))
            clips.append(clip);
    }
    return clips;
}

void TimelineScene::selectTrack(Timeline::TrackType track)
{
    Timeline::Object const* const document = timeline();
    if (editInProgress() || !document)
        return;
    auto chain = change();
    for (Timeline::Clip const* clip : selection().selected)
        chain.unselect(clip);
    for (auto const& entry : document->clips)
    {
        if (entry.second.track == track)
            chain.select(entry.first);
    }
}

// From the clip selected last (or from its video clip, when that is selected with it) to the
// next one that way; with nothing selected, to the topmost, then leftmost, visible clip. The
// play head goes to where the clip shows.
void TimelineScene::makeStep(StepMaker::Direction direction)
{
    if (editInProgress())
        return;
    ClipItem* next = nullptr;
    if (!selectedClips().isEmpty() && lastSelectedClip)
    {
        ClipItem* start = items.value(lastSelectedClip);
        Timeline::Object const* const document = timeline();
        if (start && document && start->timing().track == Timeline::VideoSoundTrack)
        {
            Timeline::Link const* const link = document->linkOf(lastSelectedClip);
            ClipItem* const master = link ? items.value(link->master) : nullptr;
            if (master && master->isSelected())
                start = master;
        }
        next = start ? dynamic_cast<ClipItem*>(stepMaker.nextStepItem(start, direction)) : nullptr;
    }
    else
    {
        QList<ClipItem*> visible;
        for (QGraphicsItem* item :
             QGraphicsScene::items(visibleClipsArea(), Qt::IntersectsItemShape, Qt::DescendingOrder))
        {
            if (auto* const clip = dynamic_cast<ClipItem*>(item); clip && clip->clip && clip->isVisible())
                visible.append(clip);
        }
        auto const first = std::min_element(visible.cbegin(), visible.cend(), YXOrder());
        next = first != visible.cend() ? *first : nullptr;
    }
    if (!next)
        return;
    clearSelection();
    next->setSelected(true);
    next->ensureVisible(QRectF(), 50, 50);
    markerUserChange(next->timing().timestamp + next->leftShift());
}
