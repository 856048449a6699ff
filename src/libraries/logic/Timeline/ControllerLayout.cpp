#include "Timeline/Controller.h"

#include "Timeline/KeptOrder.h"
#include "Timeline/RunSort.h"

#include "Effect/EffectHelper.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Timeline {

namespace {

// Sends the effect-list requests under the controller's name.
class EffectRequests : public Effect::EffectHelper
{
public:
    explicit EffectRequests(Message::Details::Agent const& owner)
        : Message::Details::Agent(owner)
    {
    }
};

} // namespace

// A master leads a few slaves at most: their end is found by walking on from the first.
Controller::SlaveRange Controller::slavesOf(SlaveIndex const& index, Clip const* master)
{
    auto const byMaster = [](SlaveEntry const& a, SlaveEntry const& b) {
        return std::less<Clip const*>()(a.master, b.master);
    };
    auto const first = std::lower_bound(index.cbegin(), index.cend(), SlaveEntry{master, nullptr, 0, 0}, byMaster);
    auto const last = std::find_if(first, index.cend(), [master](SlaveEntry const& e) { return e.master != master; });
    return {first, last};
}

ClipTiming* Controller::slaveTimingIn(Object* timeline, SlaveEntry const& entry)
{
    if (entry.place < timeline->clips.size())
    {
        auto& [clip, timing] = *(timeline->clips.begin() + static_cast<std::ptrdiff_t>(entry.place));
        if (clip == entry.slave)
            return &timing;
    }
    return timeline->timingOf(entry.slave);
}

// One list, sorted by master and then by slave: each slave has one link, so each master's slaves
// keep the identity order the links come in. The clips are in identity order too, so one walk
// beside the links finds where every slave's timing lies. Links of the same slaves and masters
// as the last index's take its order again, and links that still share their entries with those
// of the last index have that index: a change that moves clips and leaves the links as they are
// reads none of them.
std::shared_ptr<Controller::SlaveIndex const> Controller::slaveIndex(Object* timeline)
{
    Object::Links const& links = timeline->links;
    if (lastSlaveIndex && links.sharesEntriesWith(indexedLinks))
        return lastSlaveIndex;
    // Where the slaves' timings lie, in the links' order.
    std::vector<std::size_t> places;
    places.reserve(links.size());
    auto clip = timeline->clips.cbegin();
    for (auto const& [slave, link] : links)
    {
        clip = timeline->clips.seek(clip, slave);
        bool const known = clip != timeline->clips.cend() && clip->first == slave;
        places.push_back(known ? static_cast<std::size_t>(clip - timeline->clips.cbegin()) : timeline->clips.size());
    }
    auto index = std::make_shared<SlaveIndex>();
    index->reserve(links.size());
    for (std::uint32_t const place : slaveOrderOf(links))
    {
        auto const& [slave, link] = *(links.cbegin() + place);
        index->push_back({link.master, slave, link.offset, places[place]});
    }
    indexedLinks = links;
    lastSlaveIndex = std::move(index);
    return lastSlaveIndex;
}

// The places of the links by master, then by slave.
std::vector<std::uint32_t> const& Controller::slaveOrderOf(Object::Links const& links)
{
    // Named by slave and master.
    std::vector<std::pair<Clip const*, Clip const*>> keys;
    keys.reserve(links.size());
    for (auto const& [slave, link] : links)
        keys.emplace_back(slave, link.master);
    auto const bySlaveOfMaster = [](auto const& a, auto const& b) {
        std::less<Clip const*> const before;
        return before(a.second, b.second) || (a.second == b.second && before(a.first, b.first));
    };
    return slaveOrder.sortByKeys(keys, keys, bySlaveOfMaster);
}

void Controller::alignSlaves(Object* timeline, Clip const* master, ClipTiming const& masterTiming, SlaveRange slaves,
                             SlaveIndex const& index, bool linksStand)
{
    // Most clips lead none: they cost no walk.
    if (slaves.first == slaves.second)
        return;
    std::set<Clip const*> aligned;
    alignSlavesOnce(timeline, master, masterTiming, slaves, index, linksStand, aligned);
}

// Each master moves its slaves once, so links that lead in a circle end. Only a circle of
// overlays comes back to a master, so a master is noted once it leads on to an overlay: most
// masters cost no entry.
void Controller::alignSlavesOnce(Object* timeline, Clip const* master, ClipTiming const& masterTiming,
                                 SlaveRange slaves, SlaveIndex const& index, bool linksStand,
                                 std::set<Clip const*>& aligned)
{
    if (slaves.first == slaves.second || aligned.count(master) != 0)
        return;
    ClipTiming const copy(masterTiming);
    for (auto entry = slaves.first; entry != slaves.second; ++entry)
    {
        Clip const* const slave = entry->slave;
        ClipTiming* const timing = slaveTimingIn(timeline, *entry);
        // The layout of a track without video clips unlinks its clips as it goes: a slave whose
        // link has gone follows no more.
        Link const* const link = linksStand ? nullptr : timeline->linkOf(slave);
        long long const* const offset = linksStand ? &entry->offset : link ? &link->offset : nullptr;
        if (timing == nullptr || offset == nullptr)
            continue;
        timing->timestamp = *offset + copy.timestamp;
        if (timing->track == OverlayTrack)
        {
            aligned.insert(master);
            alignSlavesOnce(timeline, slave, *timing, slavesOf(index, slave), index, linksStand, aligned);
        }
        else if (timing->track == VideoSoundTrack)
        {
            *timing = copy;
            timing->track = VideoSoundTrack;
        }
    }
}

namespace {

// The clips of the video track and their timings, in identity order.
struct VideoTrackList
{
    std::vector<Clip const*> clips;
    std::vector<ClipTiming*> timings;
};

VideoTrackList videoTrackList(Object& timeline)
{
    VideoTrackList list;
    for (auto& [clip, timing] : timeline.clips)
    {
        if (timing.track != VideoTrack)
            continue;
        list.clips.push_back(clip);
        list.timings.push_back(&timing);
    }
    return list;
}

auto const byStart = [](ClipTiming const* a, ClipTiming const* b) { return a->timestamp < b->timestamp; };

} // namespace

void Controller::takeLayoutOrders(Object* timeline)
{
    slaveIndex(timeline);
    VideoTrackList const video = videoTrackList(*timeline);
    videoTrackOrder.sort(video.clips, video.timings, byStart);
}

// End to end in the order of the track's list: by start, and the clips that start together
// in clip order. The order is taken once, before any clip moves, from the order the last layout
// took when the track has the same clips; the timings are read as the walk changes them. The
// clips and the index are both in identity order: each video clip's slaves are found by one walk
// beside the index. The walk moves timings alone: the links the index found stand throughout,
// and are read from it.
void Controller::layoutVideoTrack(Object* timeline)
{
    std::shared_ptr<SlaveIndex const> const indexed = slaveIndex(timeline);
    SlaveIndex const& index = *indexed;
    VideoTrackList const video = videoTrackList(*timeline);
    // Where each clip's slaves lie in the index.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> slaves;
    slaves.reserve(video.clips.size());
    std::size_t entry = 0;
    for (Clip const* clip : video.clips)
    {
        while (entry < index.size() && std::less<Clip const*>()(index[entry].master, clip))
            ++entry;
        std::size_t const first = entry;
        while (entry < index.size() && index[entry].master == clip)
            ++entry;
        slaves.emplace_back(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(entry));
    }
    std::vector<std::uint32_t> const& order = videoTrackOrder.sort(video.clips, video.timings, byStart);
    long long position = 0;
    long long previousTransition = 0;
    for (std::size_t at = 0; at < order.size(); ++at)
    {
        ClipTiming& clip = *video.timings[order[at]];
        clip.timestamp = position;
        long long limit = clip.duration - previousTransition - Clip::MIN_DURATION;
        if (at + 1 < order.size())
            limit = std::min(limit, video.timings[order[at + 1]]->duration - Clip::MIN_DURATION);
        // Clips too short for any transition get none, never a negative one.
        limit = std::max(limit, 0LL);
        clip.transitionDuration = std::min(clip.transitionDuration, limit);
        previousTransition = clip.transitionDuration;
        // Most clips lead none; a clip that leads slaves is their entries' master.
        auto const [firstSlave, endOfSlaves] = slaves[order[at]];
        if (firstSlave != endOfSlaves)
        {
            auto const first = index.cbegin() + firstSlave;
            alignSlaves(timeline, first->master, clip, {first, index.cbegin() + endOfSlaves}, index, true);
        }
        position = clip.timestamp + clip.duration - clip.transitionDuration;
    }
}

void Controller::updateLayout(Object* timeline, int track)
{
    if (track == VideoTrack)
    {
        layoutVideoTrack(timeline);
        return;
    }
    TrackStarts const list = trackStarts(*timeline, track);
    if (track == NoTrack || track == MusicTrack)
    {
        for (TrackStart const& entry : list)
            entry.timing->timestamp = std::max(entry.timing->timestamp, 0LL);
        return;
    }

    TrackStarts const video = trackStarts(*timeline, VideoTrack);
    long long const limit = trackEnd(video) - Clip::MIN_DURATION;
    std::shared_ptr<SlaveIndex const> const indexed = slaveIndex(timeline);
    SlaveIndex const& index = *indexed;
    for (TrackStart const& entry : list)
    {
        ClipTiming& clip = *entry.timing;
        clip.timestamp = std::max(0LL, std::min(clip.timestamp, limit));
        updateMaster(timeline, entry.clip, clip, video);
        if (track == OverlayTrack)
            alignSlaves(timeline, entry.clip, clip, slavesOf(index, entry.clip), index, false);
    }
}

Controller::TrackStarts Controller::trackStarts(Object& timeline, int track)
{
    TrackStarts starts;
    for (auto& [clip, timing] : timeline.clips)
    {
        if (timing.track == track)
            starts.push_back({timing.timestamp, clip, &timing});
    }
    sortRuns(starts.begin(), starts.end(), [](TrackStart const& a, TrackStart const& b) { return a.start < b.start; });
    return starts;
}

// Its last start, and the longest of the clips that start there.
long long Controller::trackEnd(TrackStarts const& starts)
{
    if (starts.empty())
        return 0;
    long long const lastStart = starts.back().start;
    long long longest = starts.back().timing->duration;
    for (auto entry = starts.crbegin(); entry != starts.crend() && entry->start == lastStart; ++entry)
        longest = std::max(longest, entry->timing->duration);
    return lastStart + longest;
}

void Controller::updateMaster(Object* timeline, Clip const* clip, ClipTiming const& timing,
                              TrackStarts const& videoTrack)
{
    if (timing.track == NoTrack || timing.track == VideoTrack || timing.track == MusicTrack)
    {
        timeline->links.erase(clip);
        return;
    }
    if (timing.track == VideoSoundTrack && timeline->links.count(clip) != 0)
        return;
    // Without video clips there is nothing to follow.
    if (videoTrack.empty())
    {
        timeline->links.erase(clip);
        return;
    }
    // The video clip with the latest start at or before the clip's; the first one for a clip
    // before every video clip.
    auto master = std::lower_bound(videoTrack.cbegin(), videoTrack.cend(), timing.timestamp,
                                   [](TrackStart const& entry, long long start) { return entry.start < start; });
    if (master == videoTrack.end())
        master = std::prev(master);
    else if (master != videoTrack.begin() && master->start != timing.timestamp)
        master = std::prev(master);
    long long const offset = timing.timestamp - master->timing->timestamp;
    Link const* const standing = timeline->linkOf(clip);
    if (standing == nullptr || standing->master != master->clip || standing->offset != offset)
        timeline->links[clip] = Link(master->clip, offset);
}

void Controller::updateEffects(Object const* current, Clip const* clip, ClipTiming const& timing)
{
    ClipTiming const* const before = current->timingOf(clip);
    if (before == nullptr || before->track == timing.track)
        return;
    bool const toOverlay = before->track == VideoTrack && timing.track == OverlayTrack;
    bool const toVideo = before->track == OverlayTrack && timing.track == VideoTrack;
    if (!toOverlay && !toVideo)
        return;

    ClipView::SetterChain edit = clipChange(clip);
    EffectRequests const requests(*this);
    if (toOverlay)
    {
        Effect::Details::AddDefaultPiPEffectRequest request;
        request.target = nullptr;
        request.list = &edit->effects;
        requests.publish(request);
    }
    else
    {
        Effect::Details::RemoveAllPiPEffectsRequest request;
        request.target = nullptr;
        request.list = &edit->effects;
        requests.publish(request);
    }
}

} // namespace Timeline
