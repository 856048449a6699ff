/*
 * Handles the requests that add files, titles and transitions, switch a clip's file, cancel a
 * batch and split clips. File requests only start the opening and leave notes in the controller's
 * queues; the clips are made or switched later, once the file has opened. Titles, transitions and
 * splits act at once, inside an edit chain on the timeline. Transitions and splits also copy the
 * old timeline first and hand it on after the chain has ended, to deal with clips that lost their
 * place.
 */
#include "Timeline/Controller.h"

#include "Timeline/ControllerClipEngine.h"
#include "Timeline/ControllerFileEngine.h"
#include "Timeline/Split.h"

#include "Media/File.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include <algorithm>
#include <climits>
#include <set>

namespace Timeline {

namespace {

// A file record that asks the media controller to open the path.
Media::File* fileToOpen(Types::String const* path, long long length = 0)
{
    auto* const file = new Media::File;
    file->path = path;
    file->length = length;
    file->isOpening = true;
    return file;
}

// The clips of a split in the order they are cut: lower tracks first (a master before its
// slaves), then by identity.
class SplitOrder
{
public:
    explicit SplitOrder(Object const* timeline) : m_timeline(timeline) {}

    bool operator()(Clip const* a, Clip const* b) const
    {
        int const trackA = trackOf(a);
        int const trackB = trackOf(b);
        return trackA != trackB ? trackA < trackB : a < b;
    }

private:
    int trackOf(Clip const* clip) const
    {
        ClipTiming const* const timing = m_timeline->timingOf(clip);
        // A clip that is not on the timeline sorts last. Tracks must not change while a set is
        // ordered by this.
        return timing != nullptr ? timing->track : INT_MAX;
    }

    Object const* m_timeline;
};

} // namespace

void Controller::notify(FileAddRequest const& request)
{
    if (request.path == nullptr)
        return;
    Media::File* const file = fileToOpen(request.path);
    pendingFiles.append(file);
    fileEngine->addFile(file, request.target);
    filePositions.insert(file, request.position);
}

void Controller::notify(ClipAddRequest const& request)
{
    if (request.path == nullptr)
        return;
    Media::File* const file = fileToOpen(request.path);
    fileEngine->addFile(file, request.target);
    pendingFiles.append(file);
    fileTracks.insert(file, qMakePair(request.track, request.trackLevel));
    filePositions.insert(file, request.position);
    if (request.select)
        filesToSelect.append(file);
}

void Controller::notify(ClipPathChangeRequest const& request)
{
    Object const* const timeline = request.target;
    if (request.path == nullptr || timeline == nullptr || timeline->timingOf(request.clip) == nullptr)
        return;
    Clip const* const clip = request.clip;
    Media::File* const file = fileToOpen(request.path, clip->file != nullptr ? clip->file->length : 0);
    fileEngine->addFile(file, timeline);
    // The clips wait under the new file and keep their old one until scheduledClipSourceUpdate
    // replaces them; if the file fails, the entry is dropped and they stay as they are.
    QList<Clip const*>& waiting = sourceUpdates[file];
    waiting.append(clip);
    // The sound of a video file is switched along with its video clip.
    for (auto const& [slave, link] : timeline->links)
    {
        ClipTiming const* const timing = timeline->timingOf(slave);
        if (link.master == clip && timing != nullptr && timing->track == VideoSoundTrack)
        {
            waiting.append(slave);
            break;
        }
    }
}

// The files of a cancelled batch are released, and nothing of the batch stays behind.
void Controller::notify(FileAddCancelRequest const&)
{
    // removeFile leaves pendingFiles alone, so the list can be walked here and is emptied
    // afterwards.
    for (Media::File const* file : pendingFiles)
        fileEngine->removeFile(file);
    pendingFiles.clear();
    filePositions.clear();
    fileTracks.clear();
    filesToSelect.clear();
}

void Controller::notify(TitleAddRequest const& request)
{
    Object const* const timeline = editedTimeline(request.target);
    if (request.preset == nullptr || timeline == nullptr)
        return;

    auto* const title = new Clip;
    Types::String const noName;
    title->timeline = timeline;
    title->type = Clip::TitleClip;
    title->overlay = request.preset;
    title->name = &noName;
    title->sourceDuration = request.duration;
    title->unlimitedDuration = true;

    TimelineChain edit(*this, timeline);
    ClipTiming timing;
    // With no video clips yet, the title goes to the video track whatever track was asked for: the
    // layout places overlays against video clips.
    timing.track = edit->trackTiming(VideoTrack).empty() ? int(VideoTrack) : request.track;
    timing.timestamp = request.position;
    timing.sourceDuration = request.duration;
    timing.duration = request.duration;
    edit->clips[title] = timing;
    adoptClip(title, timeline, timing);
    handleClipInserted(&*edit, title);
}

// Sets a transition on a clip of the video track and works out its length. The request's
// transition belongs to this method until the clip takes it, so each early return deletes it
// first.
void Controller::notify(TransitionAddRequest const& request)
{
    Object const* const timeline = request.target;
    ClipTiming const* const timing = timeline != nullptr ? timeline->timingOf(request.clip) : nullptr;
    auto const refuse = [&request] { delete request.transition; };
    if (timing == nullptr || !cpstEngines.contains(timeline) || timing->track != VideoTrack
        || request.clip->type == Clip::TitleClip)
    {
        refuse();
        return;
    }

    Clip const* const clip = request.clip;
    long long length = timing->transitionDuration;
    // A clip that already has a transition of some length keeps that length and only changes the
    // transition itself.
    if (length == 0 || clip->transition == nullptr)
    {
        // Half of the room the clip and the next one leave outside their other transitions.
        Object::TrackList const track = timeline->trackTiming(VideoTrack);
        auto const position = std::find_if(track.begin(), track.end(), [clip](auto const& entry) { return entry.second == clip; });
        if (position == track.end())
        {
            refuse();
            return;
        }
        long long room = timing->duration;
        // A clip of unlimited duration is not held to its present length: twice the request is
        // halved again below, which gives the request itself. The check keeps the doubling from
        // overflowing.
        if (clip->unlimitedDuration)
            room = request.duration > LLONG_MAX / 2 ? LLONG_MAX : 2 * request.duration;
        else if (position != track.begin())
            room = timing->duration - timeline->clips.at(std::prev(position)->second).transitionDuration;
        auto const next = std::next(position);
        if (next != track.end() && !next->second->unlimitedDuration)
        {
            ClipTiming const& nextTiming = timeline->clips.at(next->second);
            // Asked for 2000, a clip of 5000 after a transition of 1000 has room 4000; a next clip
            // of 3000 with a transition of 500 cuts that to 2500, so the length becomes 1250.
            room = std::min(room, nextTiming.duration - nextTiming.transitionDuration);
        }
        length = std::min(request.duration, room / 2);
    }
    if (length < Clip::MIN_DURATION)
    {
        refuse();
        return;
    }

    {
        ClipView::SetterChain edit = clipChange(clip);
        edit->transition = request.transition;
    }
    Object const previous(*timeline);
    {
        TimelineChain edit(*this, timeline);
        edit->clips.at(clip).transitionDuration = length;
        processClipsChanges(timeline, &*edit);
    }
    // A photo that grew or shrank with its transition can leave linked clips out of its span.
    processClipsRemoved(&previous, timeline);
}

// Cuts the requested clips and carries each cut on to the clips linked to them. The queue grows as
// masters are cut, and its order lets a slave get its offset from the master before its own turn
// comes.
void Controller::notify(SplitRequest const& request)
{
    Object const* const timeline = request.target;
    if (timeline == nullptr || !cpstEngines.contains(timeline))
        return;
    Object const before(*timeline);

    std::map<Clip const*, long long> offsets = request.splits;
    std::map<Clip const*, Clip const*> parts;
    std::set<Clip const*> attempted;
    {
        TimelineChain edit(*this, timeline);
        std::set<Clip const*, SplitOrder> queue(SplitOrder{timeline});
        for (auto const& entry : request.splits)
            queue.insert(entry.first);

        while (!queue.empty())
        {
            Clip const* const clip = *queue.begin();
            queue.erase(queue.begin());
            ClipTiming const* const timing = edit->timingOf(clip);
            // Each clip is cut once, whatever its links say.
            if (timing == nullptr || attempted.count(clip) != 0)
                continue;
            long long const at = offsets[clip];
            bool const named = request.splits.count(clip) != 0;
            // A clip on the video sound track is cut without the canSplit check; another clip must
            // be named in the request and pass it, so an overlay queued only through its link
            // stays whole.
            if (!(named && timeline->canSplit(clip, at)) && timing->track != VideoSoundTrack)
                continue;

            Clip const* const second = singleSplit(&*edit, clip, at);
            parts[clip] = second;
            attempted.insert(clip);

            if (Link const* const link = timeline->linkOf(clip))
            {
                auto const masterPart = parts.find(link->master);
                // Both second parts begin at the same cut, hence the offset 0.
                if (masterPart != parts.end() && masterPart->second != link->master)
                    edit->links[second] = Link(masterPart->second, 0);
            }
            for (auto const& [slave, link] : timeline->links)
            {
                if (link.master != clip)
                    continue;
                // Offsets count from the master's start: with a cut at 3000, a slave at 1000 is
                // queued to be cut at 2000 of its own length, while a slave at 4000 moves to the
                // second part with offset 1000.
                if (link.offset < at)
                {
                    queue.insert(slave);
                    offsets[slave] = at - link.offset;
                }
                else
                {
                    edit->links[slave] = Link(second, link.offset - at);
                }
            }
        }

        processClipsAdded(timeline, &*edit);
        processClipsChanges(timeline, &*edit);
    }

    Selection::View<Clip>::Chain selection = selectionChange();
    for (auto const& [clip, second] : parts)
        selection.select(clip).select(second);
    // Done after the chain has ended, with timings read from the timeline itself, so that each cut
    // clip's engine maps its source to the span the clip now has.
    for (Clip const* clip : attempted)
    {
        ClipEngine* const engine = clipEngine(clip);
        ClipTiming const* const timing = timeline->timingOf(clip);
        if (engine != nullptr && timing != nullptr)
            engine->updateSourceMapping(*timing);
    }
    processClipsRemoved(&before, timeline);
}

} // namespace Timeline
