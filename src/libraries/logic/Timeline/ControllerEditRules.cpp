#include "Timeline/Controller.h"

#include "Timeline/Alongside.h"
#include "Timeline/ControllerClipEngine.h"
#include "Timeline/ControllerCpstEngine.h"
#include "Timeline/ControllerFileEngine.h"
#include "Timeline/Util.h"

#include "Media/File.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Timeline {

namespace {

using ClipList = std::vector<Clip const*>;

void sortByTrack(ClipList& clips, Object const* timeline)
{
    std::stable_sort(clips.begin(), clips.end(), [timeline](Clip const* a, Clip const* b) {
        return timeline->clips.at(a).track < timeline->clips.at(b).track;
    });
}

// Every timing field but the track of `from`.
void followTiming(ClipTiming& timing, ClipTiming const& from)
{
    int const track = timing.track;
    timing = from;
    timing.track = track;
}

std::multiset<long long> editRulesVideoStarts(Object const* timeline)
{
    std::multiset<long long> starts;
    for (auto const& [clip, timing] : timeline->clips)
    {
        if (timing.track == VideoTrack)
            starts.insert(timing.timestamp);
    }
    return starts;
}

// Whether a link makes a video clip follow a master. The links and the clips are both ordered
// by clip: one walk beside the clips finds each slave's timing.
bool editRulesVideoClipFollows(Object const* timeline)
{
    auto clip = timeline->clips.cbegin();
    for (auto const& [slave, link] : timeline->links)
    {
        clip = timeline->clips.seek(clip, slave);
        if (clip != timeline->clips.cend() && clip->first == slave && clip->second.track == VideoTrack)
            return true;
    }
    return false;
}

// Whether no other video clip starts where the video clip does.
bool editRulesStartsAlone(Object const* timeline, Clip const* clip, ClipTiming const& timing)
{
    return std::none_of(timeline->clips.cbegin(), timeline->clips.cend(), [clip, &timing](auto const& entry) {
        return entry.first != clip && entry.second.track == VideoTrack && entry.second.timestamp == timing.timestamp;
    });
}

} // namespace

void Controller::processClipsAdded(Object const* current, Object const* proposed, Object const* owner)
{
    Object const* const timeline = owner != nullptr ? owner : current;
    std::set<Media::File const*> files;
    forEachAlongside(proposed->clips, current->clips, [&](auto const& entry, ClipTiming const* before) {
        Clip const* const clip = entry.first;
        // A clip that already has an engine belongs to another timeline: one record, one owner.
        if (clip == nullptr || before != nullptr || clipEngines.contains(clip))
            return;
        adoptClip(const_cast<Clip*>(clip), timeline, entry.second);
        if (clip->file != nullptr && !fileEngine->knows(clip->file, timeline))
            files.insert(clip->file);
    });
    for (Media::File const* file : files)
        fileEngine->addFile(const_cast<Media::File*>(file), timeline);
}

// A proposal is outside input: its links of clips it lacks go. A proposal that kept the links
// and the clips of its document, each clip on the video track or off it as it was, has the links
// the last check left, and they say as they did whether a video clip follows a master: its links
// are not walked again.
bool Controller::checkLinks(Object const* current, Object* proposed, bool sameClips)
{
    if (sameClips && proposed->links.sharesEntriesWith(current->links)
        && current->links.sharesEntriesWith(checkedLinks.links))
        return checkedLinks.videoClipFollows;
    // The links and the clips are both ordered by clip: one walk beside the clips finds the
    // links of none, and whether a link makes a video clip follow a master.
    auto const less = proposed->clips.key_comp();
    auto linked = proposed->clips.cbegin();
    bool videoClipFollows = false;
    ClipList unlinked;
    for (auto const& [slave, link] : std::as_const(proposed->links))
    {
        linked = proposed->clips.seek(linked, slave);
        if (linked == proposed->clips.cend() || less(slave, linked->first))
            unlinked.push_back(slave);
        else
            videoClipFollows = videoClipFollows || linked->second.track == VideoTrack;
    }
    for (Clip const* slave : unlinked)
        proposed->links.erase(slave);
    checkedLinks = {proposed->links, videoClipFollows};
    return videoClipFollows;
}

void Controller::processClipsChanges(Object const* current, Object* proposed)
{
    // An entry without a clip has nothing to lay out.
    proposed->clips.erase(nullptr);

    // Both contents are ordered by clip: one walk over the two sorts the clips.
    auto const less = proposed->clips.key_comp();
    ClipList changed;
    ClipList inserted;
    ClipList removed;
    bool videoTrackChanged = false;
    auto before = current->clips.begin();
    auto after = proposed->clips.begin();
    while (before != current->clips.end() || after != proposed->clips.end())
    {
        if (after == proposed->clips.end() || (before != current->clips.end() && less(before->first, after->first)))
        {
            removed.push_back((before++)->first);
        }
        else if (before == current->clips.end() || less(after->first, before->first))
        {
            inserted.push_back((after++)->first);
        }
        else
        {
            if (!before->second.sameTiming(after->second))
            {
                changed.push_back(after->first);
                videoTrackChanged = videoTrackChanged
                                    || (before->second.track == VideoTrack) != (after->second.track == VideoTrack);
            }
            ++before;
            ++after;
        }
    }
    bool const sameClips = removed.empty() && inserted.empty() && !videoTrackChanged;
    bool const videoClipFollows = checkLinks(current, proposed, sameClips);
    sortByTrack(changed, proposed);
    sortByTrack(inserted, proposed);
    sortByTrack(removed, current);

    for (Clip const* clip : changed)
        updateDuration(proposed, current, clip);
    // Once a changed video clip laid the video track out, so do the next ones that stay on it, as
    // an inserted one does below: those that keep their places skip the walk over the track. The
    // changes make no video clip follow a master that none followed before, and the durations
    // changed above move no clip to another track: the links found first still tell.
    bool videoLaidOutByMoves = false;
    for (Clip const* clip : changed)
    {
        handleClipMoved(proposed, current, clip, videoLaidOutByMoves);
        ClipTiming const* const timing = proposed->timingOf(clip);
        videoLaidOutByMoves = timing != nullptr && timing->track == VideoTrack && !videoClipFollows;
    }
    // Once the video track is laid out, a video clip inserted at a start no other video clip
    // shares, whose timing its own rules leave as it is, keeps every place as it stands: the
    // shift behind it keeps the order, and the layout of an unchanged order gives the same
    // result again. Such clips skip the walk over the track, so that a change of many clips
    // costs linear time. A video clip that follows a master is moved by the layout itself, so
    // then every clip takes the walk.
    std::multiset<long long> videoStarts;
    bool videoLaidOut = false;
    for (Clip const* clip : inserted)
    {
        ClipTiming* const timing = proposed->timingOf(clip);
        if (videoLaidOut && timing != nullptr && timing->track == VideoTrack
            && videoStarts.count(timing->timestamp) == 1)
        {
            ClipTiming const before(*timing);
            updateTiming(proposed, clip);
            if (timing->sameTiming(before))
                continue;
        }
        handleClipInserted(proposed, clip);
        videoLaidOut = timing != nullptr && timing->track == VideoTrack && !editRulesVideoClipFollows(proposed);
        if (videoLaidOut)
            videoStarts = editRulesVideoStarts(proposed);
    }
    for (Clip const* clip : removed)
        handleClipRemoved(proposed, current, clip);
}

void Controller::processClipsRemoved(Object const* previous, Object const* current)
{
    std::vector<Media::File const*> candidates;
    forEachAlongside(previous->clips, current->clips, [&](auto const& entry, ClipTiming const* now) {
        if (now == nullptr)
            cleanup(entry.first, candidates);
    });
    releaseUnneeded(candidates);
}

void Controller::updateDuration(Object* proposed, Object const* current, Clip const* clip)
{
    ClipTiming& now = proposed->clips.at(clip);
    ClipTiming const& before = current->clips.at(clip);

    // A transition of a photo or title takes half of its change from each side.
    long long const delta = now.transitionDuration - before.transitionDuration;
    if (clip->unlimitedDuration && delta != 0 && now.duration == before.duration)
    {
        Object::TrackList const track = proposed->trackTiming(now.track);
        auto position = track.end();
        for (auto entry = track.lower_bound(now.timestamp); entry != track.end() && entry->first == now.timestamp; ++entry)
        {
            if (entry->second == clip)
                position = entry;
        }
        auto const next = position == track.end() ? track.end() : std::next(position);
        if (next == track.end())
        {
            now.duration += delta / 2;
        }
        else if (next->second->unlimitedDuration)
        {
            now.duration += delta / 2;
            proposed->clips.at(next->second).duration += delta / 2;
        }
        else if (now.transitionDuration <= proposed->clips.at(next->second).duration - Clip::MIN_DURATION)
        {
            now.duration += delta / 2;
        }
        // Otherwise the layout caps the transition to what the next clip allows.
    }

    // A master played at another speed keeps its slaves at the same place of its source.
    long long const oldLength = before.sourceDuration;
    long long const newLength = now.sourceDuration;
    if (oldLength == 0 || newLength == oldLength)
        return;
    double const ratio = static_cast<double>(newLength) / static_cast<double>(oldLength);
    for (auto& [slave, link] : proposed->links)
    {
        Link const* const previous = current->linkOf(slave);
        if (link.master != clip || previous == nullptr || previous->offset != link.offset)
            continue;
        link.offset = static_cast<long long>(static_cast<double>(previous->offset) * ratio + 0.5);
    }
}

// On a video track laid out since the last change of any video clip, with no video clip
// following a master, a video clip that stays on the track alone at its start, whose timing its
// own rules leave as it is, keeps every place as it stands: the shift behind it keeps the
// order, and the layout of an unchanged order gives the same result again.
void Controller::handleClipMoved(Object* proposed, Object const* current, Clip const* clip, bool videoLaidOut)
{
    ClipTiming* const timing = proposed->timingOf(clip);
    if (timing == nullptr)
        return;
    ClipTiming const asProposed(*timing);
    updateTiming(proposed, clip);
    int const newTrack = timing->track;
    int const oldTrack = current->clips.at(clip).track;

    // The sound of a video file snaps back to its video clip. Without a master (a damaged
    // document) it stays as it is.
    if (newTrack == VideoSoundTrack)
    {
        Link const* const link = proposed->linkOf(clip);
        ClipTiming const* const master = link != nullptr ? proposed->timingOf(link->master) : nullptr;
        if (master != nullptr)
            followTiming(*timing, *master);
    }

    if (oldTrack != newTrack)
    {
        updateLayout(proposed, oldTrack);
        updateLayout(proposed, newTrack);
        updateMaster(proposed, clip, *timing, trackStarts(*proposed, VideoTrack));
        updateEffects(current, clip, *timing);
    }

    bool const keepsPlace = videoLaidOut && oldTrack == VideoTrack && newTrack == VideoTrack
                            && timing->sameTiming(asProposed) && editRulesStartsAlone(proposed, clip, *timing);
    if (!keepsPlace)
        handleClipInserted(proposed, clip);

    if (newTrack != VideoTrack && newTrack != OverlayTrack)
        return;
    // The slaves in identity order, read before any of them goes. Those left past the clip's
    // end go once all are looked at: a removal moves the other clips' timings.
    std::shared_ptr<SlaveIndex const> const indexed = slaveIndex(proposed);
    SlaveRange const slaves = slavesOf(*indexed, clip);
    ClipList gone;
    for (auto entry = slaves.first; entry != slaves.second; ++entry)
    {
        Clip const* const slave = entry->slave;
        ClipTiming* const slaveTiming = slaveTimingIn(proposed, *entry);
        if (slaveTiming == nullptr)
            continue;
        if (slaveTiming->track == VideoSoundTrack)
        {
            followTiming(*slaveTiming, *timing);
            continue;
        }
        if (entry->offset < 0 || entry->offset >= timing->duration)
            gone.push_back(slave);
    }
    for (Clip const* slave : gone)
    {
        proposed->removeClip(slave);
        proposed->links.erase(slave);
    }
}

void Controller::handleClipInserted(Object* proposed, Clip const* clip)
{
    ClipTiming* const timing = proposed->timingOf(clip);
    if (timing == nullptr)
        return;
    updateTiming(proposed, clip);
    int const track = timing->track;

    // Ahead of any video clip that started at the same time, so that the layout puts it first.
    if (track == VideoTrack)
    {
        for (auto& [other, otherTiming] : proposed->clips)
        {
            if (other != clip && otherTiming.track == VideoTrack && otherTiming.timestamp >= timing->timestamp)
                ++otherTiming.timestamp;
        }
    }

    updateLayout(proposed, track);
    if (track != NoTrack && track != VideoTrack && track != VideoSoundTrack)
        Util::updateLevels(proposed, clip);
}

void Controller::handleClipRemoved(Object* proposed, Object const* current, Clip const* clip)
{
    for (Clip const* gone : proposed->clipHeap(clip))
    {
        proposed->links.erase(gone);
        proposed->removeClip(gone);
    }
    if (current->clips.at(clip).track == VideoTrack)
        updateLayout(proposed, VideoTrack);
}

void Controller::updateTiming(Object* timeline, Clip const* clip)
{
    ClipTiming& timing = timeline->clips.at(clip);
    if (clip->unlimitedDuration)
    {
        timing.sourcePosition = 0;
    }
    else
    {
        timing.sourcePosition = std::max(std::min(timing.sourcePosition, timing.sourceDuration - Clip::MIN_DURATION), 0LL);
        timing.duration = std::max(std::min(timing.duration, timing.sourceDuration - timing.sourcePosition), Clip::MIN_DURATION);
    }
    if (timing.track != VideoTrack && timing.track != VideoSoundTrack)
        timing.transitionDuration = 0;
    // Lengths from outside can be negative; a negative transition or fade means none.
    timing.transitionDuration = std::max(timing.transitionDuration, 0LL);
    timing.fadeInDuraion = std::max(timing.fadeInDuraion, 0LL);
    timing.fadeOutDuraion = std::max(timing.fadeOutDuraion, 0LL);
}

void Controller::cleanup(Clip const* clip, std::vector<Media::File const*>& candidates)
{
    // The engine deletes the record, so what the clip played is read first.
    if (ClipEngine* const engine = clipEngines.take(clip))
    {
        ++engineTurnover;
        Media::File const* const file = clip->file;
        delete engine;
        if (file != nullptr)
            candidates.push_back(file);
    }

    for (auto entry = sourceUpdates.begin(); entry != sourceUpdates.end(); ++entry)
    {
        if (entry.value().removeAll(clip) != 0 && entry.value().isEmpty())
            candidates.push_back(entry.key());
    }
}

} // namespace Timeline
