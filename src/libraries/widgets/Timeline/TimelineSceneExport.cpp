// An edit on the timeline moves only the items while it runs; at its end the scene writes the
// whole arrangement into one copy of the document and commits it as one change, and then
// follows the change the model announces.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/ClipMoveController.h"
#include "Timeline/Sticky/StickyArea.h"

#include "Timeline/Object.h"
#include "Util/ScopedFlagInvert.h"

#include <algorithm>
#include <map>
#include <set>

using Zanvel::Util::ScopedFlagInvert;


// A clip on a tape is written with that tape's track and the level its area gives it; the clip
// of an item this edit hid leaves the document, and so does a linked clip whose master left it.
// What the document itself hid (a linked clip past its master's end) stays as it was, though
// the relinking at the end of a drag may have shown it meanwhile.
void TimelineScene::exportToModel()
{
    if (exportGuard)
        return;
    ScopedFlagInvert const guard(exportGuard);
    Timeline::Object const* const document = timeline();
    if (tapes.isEmpty() || !document)
        return;

    auto const& links = linksSynchronizer->linkMap();
    std::set<Timeline::Clip const*> linked;
    for (auto link = links.cbegin(); link != links.cend(); ++link)
    {
        if (auto const* const item = dynamic_cast<ClipItem const*>(link.key()); item && item->clip)
            linked.insert(item->clip);
    }

    Message::View<Timeline::Object>::SetterChain chain(*this, document);
    Timeline::Object& copy = *chain;
    for (auto tape = tapes.cbegin(); tape != tapes.cend(); ++tape)
    {
        for (QGraphicsItem* member : *tape->area)
        {
            auto* const item = dynamic_cast<ClipItem*>(member);
            if (!item || !item->clip)
                continue;
            Timeline::Clip const* const clip = item->clip;
            if (hiddenByDocument.count(clip) != 0)
                continue;
            if (!item->isVisible())
            {
                copy.removeClip(clip);
                continue;
            }
            if (linked.count(clip) == 0)
            {
                copy.links.erase(clip);
            }
            else
            {
                StickyLinksSynchronizer::LinkDescription const link = links.value(item);
                auto const* const master = dynamic_cast<ClipItem const*>(link.master);
                if (!master || !master->clip || copy.clips.count(master->clip) == 0)
                {
                    copy.removeClip(clip);
                    continue;
                }
                copy.links[clip] = Timeline::Link(master->clip, static_cast<long long>(link.offset.x()));
            }
            Timeline::ClipTiming& timing = copy.clips[clip];
            timing = item->timing();
            StickyArea* const area = linksSynchronizer->findArea(item);
            int const level = area ? area->levelOf(item) : timing.trackLevel;
            if (level != timing.trackLevel || tape.key() != timing.track)
            {
                timing.track = tape.key();
                timing.trackLevel = level;
            }
        }
    }
}

// The press that began the drag was no click: the play head stays for the drag to snap to.
// The dragged clips' beats give no anchors while they move; an earlier video clip, with its
// sound, is drawn over a later one where transitions overlap them.
void TimelineScene::onDragStarted()
{
    emit editStarted();
    clickedPlayHead.reset();
    updateEditedItem();
    Timeline::Object const* const document = timeline();
    if (Ruler::Object const* const record = ruler())
    {
        std::set<Timeline::Clip const*> dragged;
        for (QGraphicsItem* item : moveController->movingItemList())
        {
            auto const* const clipItem = dynamic_cast<ClipItem const*>(item);
            dragged.insert(clipItem ? clipItem->clip : nullptr);
        }
        excludeBeatsOfClips(record, dragged);
    }
    updateMouseAnchors(SnapAnchors::Ordinary, {});
    for (auto const& [clip, item] : items)
        item->dragging = true;
    if (StickyArea* const videoTape = trackInfo(Timeline::VideoTrack).area; videoTape && document)
    {
        std::map<Timeline::Clip const*, Timeline::Clip const*> const sounds = videoSounds(*document);
        int z = static_cast<int>(std::distance(videoTape->begin(), videoTape->end()));
        for (QGraphicsItem* member : *videoTape)
        {
            auto* const item = dynamic_cast<ClipItem*>(member);
            if (!item || !item->clip)
                continue;
            item->setZValue(z);
            auto const sound = sounds.find(item->clip);
            if (ClipItem* const soundItem = sound != sounds.end() ? items.value(sound->second) : nullptr)
                soundItem->setZValue(z);
            --z;
        }
    }
    updateStaticContent();
}

// The play head goes to the new start of the leftmost dropped clip.
void TimelineScene::onDragFinished(QList<QGraphicsItem*> dropped)
{
    if (Ruler::Object const* const record = ruler())
        excludeBeatsOfClips(record, {});
    auto const first = std::min_element(dropped.cbegin(), dropped.cend(), XOrder());
    auto const* const leftmost = first != dropped.cend() ? dynamic_cast<ClipItem const*>(*first) : nullptr;
    for (auto const& [clip, item] : items)
        item->dragging = false;
    Timeline::Clip const* const leftClip = leftmost ? leftmost->clip : nullptr;
    exportToModel();
    emit editFinished();
    if (ClipItem* const placed = leftClip ? items.value(leftClip) : nullptr)
        markerUserChange(static_cast<long long>(placed->scenePos().x()));
}

void TimelineScene::onResizeStarted()
{
    emit editStarted();
    emit playbackStopRequested();
    updateMouseAnchors(SnapAnchors::Ordinary, {});
}

// The play head follows the moving edge.
void TimelineScene::onResizeProgress(Media::Time time)
{
    markerUserChange(time);
}

void TimelineScene::onResizeFinished(Media::Time time)
{
    exportToModel();
    emit editFinished();
    markerUserChange(time);
}
