// The timeline scene follows its document: tapes while a document is shown, one clip item per
// clip, placed on the tape of its track at its time and level, the links between them, and the
// selection of the clips a change brings.

#include "Timeline/TimelineScene.h"

#include "Timeline/AudioClipItem.h"
#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/ClipMoveController.h"
#include "Timeline/ClipOrder.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/RunSort.h"
#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/Sticky/StickyMagneticLine.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TitleClipItem.h"
#include "Timeline/TransitionItem.h"
#include "Timeline/VideoClipItem.h"
#include "Timeline/VideoTrackShifts.h"

#include "Timeline/ClipDifference.h"
#include "Timeline/Object.h"
#include "Util/ScopedFlagInvert.h"

#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// The tracks in the order their tapes are made.
Timeline::TrackType const tapeOrder[] = {Timeline::VideoTrack, Timeline::VideoSoundTrack, Timeline::LinkedAudioTrack,
                                         Timeline::MusicTrack, Timeline::TitleTrack, Timeline::OverlayTrack};

// The tape of a track number read from a document; null for a number that is no track.
StickyArea* tapeOfTrack(TimelineScene& scene, int track)
{
    bool const known = std::find(std::begin(tapeOrder), std::end(tapeOrder), track) != std::end(tapeOrder);
    return known ? scene.getTape(static_cast<Timeline::TrackType>(track)) : nullptr;
}

// Where the item goes on the tape: at its position, on the timing's level.
StickyArea::StickyPoint placeOf(StickyArea* area, QGraphicsItem* item, Timeline::ClipTiming const& timing)
{
    StickyArea::StickyPoint point = area->findStickyPoint(item->scenePos(), item);
    point.level = timing.trackLevel;
    return point;
}

bool besideVideo(Timeline::ClipTiming const& timing)
{
    return !Timeline::onVideoTrack(timing.track);
}

// Whether the item of a clip beside the video track stands on the tape as the timing says.
bool standsBesideVideo(TimelineScene::ClipItem const* item, Timeline::ClipTiming const& timing, StickyArea const* tape)
{
    return besideVideo(timing) && tape && item->leftShift() == 0 && item->showsTiming(timing)
           && tape->standsAt(static_cast<qreal>(timing.timestamp), timing.trackLevel, item);
}

// Whether the item stands on the tape as the timing says. The clips of the video track and their
// sound lie end to end in the order of their starts, and start under the previous clip's
// transition: one that shows its timing and the shift of that transition, on its tape, stands
// where the clips placed again leave it.
bool standsAsTimed(TimelineScene::ClipItem const* item, Timeline::ClipTiming const& timing, StickyArea const* tape,
                   VideoTrackShifts const& videoTrack)
{
    if (besideVideo(timing))
        return standsBesideVideo(item, timing, tape);
    return tape && item->showsTimingIn(videoTrack, timing) && tape->contains(item);
}

// Whether a clip that kept its timing also kept what else places its item: beside the video track
// nothing, on it the shift of the transition before it. The sound of a video clip follows its
// master and is looked at every time. The clip lies at `oldPlace` in the old document's list of
// clips and at `place` in the new one's.
bool keepsPlace(Timeline::ClipTiming const& timing, VideoTrackShifts const& oldVideoTrack, std::size_t oldPlace,
                VideoTrackShifts const& videoTrack, std::size_t place)
{
    if (besideVideo(timing))
        return true;
    return timing.track == Timeline::VideoTrack
           && oldVideoTrack.shiftOfVideoClip(oldPlace) == videoTrack.shiftOfVideoClip(place);
}

// An item of the scene with its clip's timing in the document and the tape of the timing's
// track, and the timing's place in the timeline order (ClipTimingOrder: track, level, start)
// copied beside it, so that sorting thousands of them reads no timing.
struct ShownClip
{
    std::tuple<int, int, long long> order;
    Timeline::ClipTiming const* timing;
    TimelineScene::ClipItem* item;
    StickyArea* tape;
};

auto const inTimelineOrder = [](ShownClip const& a, ShownClip const& b) { return a.order < b.order; };

// The last standing clip of each track in timeline order: a handful of tracks, searched in turn.
class LastStanding
{
public:
    void note(ShownClip const& clip)
    {
        int const track = clip.timing->track;
        auto const entry =
            std::find_if(last.begin(), last.end(), [track](ShownClip const& e) { return e.timing->track == track; });
        if (entry == last.end())
            last.push_back(clip);
        else if (!inTimelineOrder(clip, *entry))
            *entry = clip;
    }

    // Those that end their tracks after the clips placed again (sorted), which they join.
    void addLastOfTracks(std::vector<ShownClip>& placed) const
    {
        for (ShownClip const& clip : last)
        {
            auto const after = std::partition_point(placed.cbegin(), placed.cend(), [&clip](ShownClip const& e) {
                return e.timing->track <= clip.timing->track;
            });
            if (after == placed.cbegin() || std::prev(after)->timing->track != clip.timing->track
                || !inTimelineOrder(clip, *std::prev(after)))
                placed.insert(after, clip);
        }
    }

private:
    std::vector<ShownClip> last;
};

// The items a change places again, in timeline order, each with its tape. Placing an item while
// the tapes hold still moves no other item and changes no other item's level, so which items
// stand is known before the first is placed, and only the others are sorted: a tape of
// thousands of standing titles costs a look at each, not a sort. A clip that keeps its timing
// and whose item stood after the last change, on a tape that held still since, stands without
// a look at its item; a clip of the video track also keeps the shift of the transition before
// it. The items and both contents' clips are in the order of the clips' addresses.
std::vector<ShownClip> clipsToPlace(TimelineScene& scene,
                                    Timeline::ClipMap<TimelineScene::ClipItem*> const& items,
                                    Timeline::Object const& old, Timeline::Object const& document,
                                    std::vector<TimelineScene::ClipItem const*> const& made,
                                    SettledItems const& settled, VideoTrackShifts const& oldVideoTrack,
                                    VideoTrackShifts const& videoTrack)
{
    std::vector<ShownClip> placed;
    placed.reserve(static_cast<std::size_t>(items.size()));
    LastStanding last;
    // Clips made one after another mostly come in runs of one track: the tape is looked up where
    // a run starts.
    std::optional<int> tapeTrack;
    StickyArea* tape = nullptr;
    bool steadyTape = false;
    auto item = items.cbegin();
    auto before = old.clips.cbegin();
    std::size_t place = 0;
    for (auto const& [clip, timing] : document.clips)
    {
        std::size_t const placeOfClip = place++;
        item = items.seek(item, clip);
        if (item == items.cend() || item->first != clip || !item->second)
            continue;
        if (tapeTrack != timing.track)
        {
            tape = tapeOfTrack(scene, timing.track);
            tapeTrack = timing.track;
            steadyTape = settled.steadyTape(tape);
        }
        before = old.clips.seek(before, clip);
        bool const kept = steadyTape && before != old.clips.cend() && before->first == clip
                          && before->second.sameTiming(timing)
                          && keepsPlace(timing, oldVideoTrack, static_cast<std::size_t>(before - old.clips.cbegin()),
                                        videoTrack, placeOfClip);
        ShownClip const shown{{timing.track, timing.trackLevel, timing.timestamp}, &timing, item->second, tape};
        bool const stands = (kept && settled.stands(clip)) || standsAsTimed(shown.item, timing, tape, videoTrack)
                            || std::binary_search(made.cbegin(), made.cend(), shown.item);
        if (stands)
            last.note(shown);
        else
            placed.push_back(shown);
    }
    sortRuns(placed.begin(), placed.end(), inTimelineOrder);
    last.addLastOfTracks(placed);
    return placed;
}

} // namespace

using Zanvel::Util::ScopedFlagInvert;

void TimelineScene::timelineAdded(Timeline::Object const*)
{
    for (Timeline::TrackType track : tapeOrder)
        getTape(track);
    rescale();
}

// A change of the document cancels an edit in progress: the scene shows the document as the
// model has it. While the items are placed again, and while they are linked, the tapes hold
// still and lay out once afterwards, so that a document of thousands of clips takes one layout
// a tape, not one a clip. Every edit collects its snapping anchors as it starts: those of the
// changed document wait until a drag from outside next snaps.
void TimelineScene::timelineChanged(Timeline::Object const* object, Timeline::Object const* old,
                                    Timeline::Object const* current)
{
    if (editInProgress())
    {
        moveController->abortDrag();
        resizeDecoration->abortResize();
    }
    for (TrackEngine const& tape : QMap<Timeline::TrackType, TrackEngine>(tapes))
        tape.area->resetKeyState();
    // The clips that came and went, read once for the items and for the selection.
    Timeline::ClipDifference const difference = Timeline::ClipDifference::between(old->clips, current->clips);
    // A tape that takes or gives up items spreads its levels anew: each of its items is looked at.
    bool const sameClips = difference.sameClips();
    // Compared while the controller's walks have just read both lists of links.
    bool const linksKept = sameClips && Timeline::sameLinks(old->links, current->links);
    settled.beginChange(sameClips ? tapeAreas() : std::vector<StickyArea const*>());
    std::deque<Timeline::Clip const*> added;
    VideoTrackShifts const videoTrack(current, &videoTrackOrder);
    {
        // The layouts that follow the placing are part of it: the links come afterwards.
        ScopedFlagInvert const placing(placingGuard);
        holdTapes([this, old, current, &difference, &videoTrack, &added] {
            processClipsRemoved(old, difference.left);
            std::vector<ClipItem const*> made;
            added = processClipsAdded(current, difference.arrived, videoTrack, made);
            std::sort(made.begin(), made.end());
            processClipsMoved(old, current, videoTrack, made);
        }, HeldLayout::EveryTape);
    }
    for (TrackEngine const& tape : qAsConst(tapes))
        tape.area->storeKeyState();
    // The tapes were just laid out: only those whose slaves the links move lay out again.
    holdTapes([this, current, linksKept] { loadLinks(current, linksKept); }, HeldLayout::ChangedTapes);
    // The clips that came and went become selectable or not in the change that selects the
    // new clips: a document of thousands of clips passes the selection tables once.
    std::optional<Selection::View<Timeline::Clip>::Chain> clips = followClips(difference);
    followComposition(object);
    mouseAnchorsDue = true;
    // The tracks in use change only with the clips that came, went or changed tracks.
    if (trackHeadersDue || !sameClips || !difference.tracksKept)
        updateTrackHeaders();
    updateEditedItem();
    followItemStates();
    // The items that came or were placed again showed their content as they were placed, and
    // the rest show what they showed: the scale is the same, so only the scene's room follows.
    layOutScene();
    if (old->clips.empty() && !current->clips.empty())
        view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    if (clips && !added.empty())
        selectOnly(*clips, added, current);
    clips.reset();
    if (!added.empty())
        moveToEarliest(added, current);
    settleItems(current, videoTrack);
}

std::vector<StickyArea const*> TimelineScene::tapeAreas() const
{
    std::vector<StickyArea const*> areas;
    for (TrackEngine const& tape : tapes)
        areas.push_back(tape.area);
    return areas;
}

// Each item not known to stand is looked at now that the change is over; the sound of a video
// clip need not be known, as it is looked at again at every change.
void TimelineScene::settleItems(Timeline::Object const* current, VideoTrackShifts const& videoTrack)
{
    settled.endChange(tapeAreas(), [this, current, &videoTrack](Timeline::Clip const* clip) {
        Timeline::ClipTiming const* const timing = current->timingOf(clip);
        ClipItem const* const item = items.value(clip);
        if (!timing || !item || timing->track == Timeline::VideoSoundTrack)
            return true;
        StickyArea const* const tape = tapeOfTrack(*this, timing->track);
        if (besideVideo(*timing))
            return standsBesideVideo(item, *timing, tape);
        return standsAsTimed(item, *timing, tape, videoTrack);
    });
}

// The clips that leave the document leave the selection with it: unselecting one would list
// it again.
void TimelineScene::selectOnly(Selection::View<Timeline::Clip>::Chain& chain,
                               std::deque<Timeline::Clip const*> const& added, Timeline::Object const* current)
{
    for (Timeline::Clip const* clip : selection().selected)
    {
        if (current->clips.count(clip) != 0)
            chain.unselect(clip);
    }
    for (Timeline::Clip const* clip : added)
        chain.select(clip);
}

// The play head goes to the earliest of the new clips.
void TimelineScene::moveToEarliest(std::deque<Timeline::Clip const*> const& added, Timeline::Object const* current)
{
    ClipOrderT<Timeline::Clip const*, ClipTimestampOrder> const byStart(
        [current](Timeline::Clip const* clip) { return current->clips.at(clip); });
    Timeline::Clip const* const earliest = *std::min_element(added.cbegin(), added.cend(), byStart);
    markerUserChange(current->clips.at(earliest).timestamp);
}

void TimelineScene::holdTapes(std::function<void()> const& work, HeldLayout layout)
{
    ScopedFlagInvert const holding(tapesHeld);
    QList<TrackEngine> const held = tapes.values();
    std::vector<quint64> revisions;
    revisions.reserve(static_cast<std::size_t>(held.size()));
    for (TrackEngine const& tape : held)
    {
        tape.area->frozen = true;
        revisions.push_back(tape.area->revision());
    }
    work();
    for (int index = 0; index < held.size(); ++index)
    {
        StickyArea* const area = held.at(index).area;
        area->frozen = false;
        if (layout == HeldLayout::EveryTape || area->revision() != revisions[static_cast<std::size_t>(index)])
            area->updateLayout(nullptr);
    }
}

// The items that leave with their tapes note their moves as they go: what the scene knows of
// them goes afterwards.
void TimelineScene::timelineRemoved(Timeline::Object const*)
{
    hiddenByDocument.clear();
    itemStatesDue.clear();
    for (Timeline::TrackType track : tapes.keys())
        destroyTape(track);
    settled.clear();
    rescale();
}

void TimelineScene::clipChanged(Timeline::Clip const* clip, Timeline::Clip const*)
{
    if (exportGuard)
        return;
    ScopedFlagInvert const guard(exportGuard);
    if (ClipItem* const item = items.value(clip))
    {
        item->update();
        item->updateContent();
    }
}

// A removed clip's item is hidden at once and deleted once the event that removed it is over:
// it may be the item that is handling that event, and its scene event filter with it. The
// latest clips of each track go first, so that each tape gives up the end of its list.
void TimelineScene::processClipsRemoved(Timeline::Object const* old, std::vector<Timeline::Clip const*> const& left)
{
    std::vector<std::pair<Timeline::ClipTiming const*, Timeline::Clip const*>> removed;
    for (Timeline::Clip const* clip : left)
    {
        if (items.contains(clip))
            removed.emplace_back(&old->clips.at(clip), clip);
    }
    std::sort(removed.begin(), removed.end(),
              [](auto const& a, auto const& b) { return ClipTimingOrder()(*b.first, *a.first); });
    for (auto const& entry : removed)
    {
        Timeline::Clip const* const clip = entry.second;
        ClipItem* const item = items.value(clip);
        if (!item)
            continue;
        linksSynchronizer->disconnectItem(item);
        if (StickyArea* const area = linksSynchronizer->findArea(item))
            area->removeItem(item);
        items.erase(clip);
        hiddenByDocument.erase(clip);
        spansStale = true;
        if (editedItem == item)
            editedItem = nullptr;
        if (selectedTransition && selectedTransition->ownerItem() == item)
        {
            selectedTransition = nullptr;
            emit transitionSelected(nullptr);
        }
        if (resizeDecoration->resizedItem() == item)
        {
            resizeDecoration->abortResize();
            resizeDecoration->enableResize(nullptr);
        }
        item->hide();
        stepMaker.removeItem(item);
        if (item->stickyArea() && compositeArea)
            compositeArea->removeStickySlot(item->stickyArea());
        removedItems.push_back(item);
        if (removedItems.size() == 1)
            QTimer::singleShot(0, this, &TimelineScene::deleteRemovedItems);
    }
}

// Taking an item out of the scene walks every scene event filter left in it, and every clip
// item has one: the filters of all removed items go first. The items then leave in the order
// they came, the earliest first, which the scene finds nearest the front of its list.
void TimelineScene::deleteRemovedItems()
{
    std::vector<ClipItem*> const removed = std::exchange(removedItems, {});
    for (ClipItem* item : removed)
        moveController->disconnectItem(item);
    for (auto item = removed.rbegin(); item != removed.rend(); ++item)
    {
        removeItem(*item);
        delete *item;
    }
}

// The items made for the new clips are placed where their timings and the video track say, and
// go to `made`.
std::deque<Timeline::Clip const*> TimelineScene::processClipsAdded(Timeline::Object const* current,
                                                                   std::vector<Timeline::Clip const*> const& arrived,
                                                                   VideoTrackShifts const& videoTrack,
                                                                   std::vector<ClipItem const*>& made)
{
    // In the clips' order (ClipOrder over current), sorted by the timings themselves.
    std::vector<std::pair<Timeline::ClipTiming const*, Timeline::Clip const*>> arrivals;
    arrivals.reserve(arrived.size());
    for (Timeline::Clip const* clip : arrived)
        arrivals.emplace_back(&current->clips.at(clip), clip);
    std::sort(arrivals.begin(), arrivals.end(),
              [](auto const& a, auto const& b) { return ClipTimingOrder()(*a.first, *b.first); });
    std::deque<Timeline::Clip const*> added;
    for (auto const& [placed, clip] : arrivals)
    {
        added.push_back(clip);
        if (items.contains(clip))
            continue;
        Timeline::ClipTiming const& timing = *placed;
        StickyArea* const area = tapeOfTrack(*this, timing.track);
        ClipItem* const item = area ? createClipItem(clip) : nullptr;
        if (!item)
            continue;
        if (StickyArea* const slot = item->stickyArea())
        {
            if (!compositeArea)
                getTape(Timeline::VideoSoundTrack);
            compositeArea->addStickySlot(slot, item);
        }
        // Placed by its timing first, so that the tape takes it where it starts, and before it
        // enters the scene, which then takes it in once where it stands.
        item->placeByTiming(timing);
        addItem(item);
        item->updateLeftShift(videoTrack, timing);
        item->updateContent();
        items.insert_or_assign(clip, item);
        spansStale = true;
        stepMaker.addItem(item);
        area->insertItem(placeOf(area, item, timing), item, false);
        moveController->connectItem(item);
        linksSynchronizer->connectItem(item);
        settled.disturb(clip);
        itemStatesDue.insert(clip);
        made.push_back(item);
    }
    return added;
}

// The clips are placed again in the order of their timings, and the tapes lay out afterwards.
// A clip beside the video track that stands as its timing says is left alone, and so is a clip
// whose item was just made (sorted in `made`), which stands where its timing and the video
// track say: only the last clip of each tape is always placed again, since the tape gives the
// clip it placed last the first claim to its level.
void TimelineScene::processClipsMoved(Timeline::Object const* old, Timeline::Object const* current,
                                      VideoTrackShifts const& videoTrack, std::vector<ClipItem const*> const& made)
{
    VideoTrackShifts const oldVideoTrack(old, &videoTrackOrder);
    for (ShownClip const& entry : clipsToPlace(*this, items, *old, *current, made, settled, oldVideoTrack, videoTrack))
    {
        Timeline::ClipTiming const& timing = *entry.timing;
        ClipItem* const item = entry.item;
        StickyArea* const to = entry.tape;
        // Mostly the item stays on its tape, which is asked first.
        StickyArea* const from = to && to->contains(item) ? to : linksSynchronizer->findArea(item);
        qreal const room = item->boundingRect().width() - static_cast<qreal>(item->transitionDuration());
        item->setTiming(timing);
        item->updateLeftShift(videoTrack, timing);
        if (item->boundingRect().width() - static_cast<qreal>(item->transitionDuration()) != room)
        {
            if (auto* const line = dynamic_cast<StickyMagneticLine*>(from))
                line->itemsResized();
        }
        if (!to)
            continue;
        StickyArea::StickyPoint const point = placeOf(to, item, timing);
        if (from == to)
        {
            to->moveItem(point, item);
            continue;
        }
        if (from)
            from->removeItem(item);
        to->insertItem(point, item, false);
    }
}

void TimelineScene::loadLinks(Timeline::Object const* document, bool linksKept)
{
    if (linksKept)
    {
        linksSynchronizer->relinkAsLast();
        return;
    }
    // The items and the document's links are both in the order of the clips' addresses. A
    // master mostly leads the slaves that follow one another there: its item is looked up once
    // for them.
    std::vector<StickyLinksSynchronizer::NewLink> links;
    links.reserve(document->links.size());
    Timeline::Clip const* lastMaster = nullptr;
    ClipItem* masterItem = nullptr;
    auto item = items.cbegin();
    for (auto const& [slave, link] : document->links)
    {
        item = items.seek(item, slave);
        if (item == items.cend() || item->first != slave || !item->second)
            continue;
        if (link.master != lastMaster || !masterItem)
        {
            lastMaster = link.master;
            masterItem = items.value(link.master);
        }
        if (masterItem)
            links.push_back({item->second, masterItem, QPointF(static_cast<qreal>(link.offset), 0)});
    }
    linksSynchronizer->relink(links);
}

TimelineScene::ClipItem* TimelineScene::createClipItem(Timeline::Clip const* clip)
{
    switch (clip->type)
    {
    case Timeline::Clip::VideoClip:
        return new VideoClipItem(linksSynchronizer, clip);
    case Timeline::Clip::AudioClip:
        return new AudioClipItem(linksSynchronizer, clip);
    case Timeline::Clip::TitleClip:
        return new TitleClipItem(linksSynchronizer, clip);
    default:
        return nullptr;
    }
}
