// An edit on the timeline moves only the items while it runs; at its end the scene writes the
// whole arrangement into one copy of the document and commits it as one change, and then
// follows the change the model announces.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/Sticky/StickyArea.h"

#include "Timeline/Object.h"
#include "Util/ScopedFlagInvert.h"

#include <set>

using Zanvel::Util::ScopedFlagInvert;

// A clip on a tape is written with that tape's track and the level its area gives it; a hidden
// item's clip leaves the document, and so does a linked clip whose master left it.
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
            int const level = area ? area->itemPoint(item).level : timing.trackLevel;
            if (level != timing.trackLevel || tape.key() != timing.track)
            {
                timing.track = tape.key();
                timing.trackLevel = level;
            }
        }
    }
}

void TimelineScene::onResizeStarted()
{
    emit editStarted();
    emit playbackStopRequested();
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
