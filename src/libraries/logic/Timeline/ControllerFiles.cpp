/*
 * Turns opened media files into clips and switches existing clips to another file. An opened file
 * is only noted and work is scheduled; the scheduled methods then check what is ready and may find
 * nothing to do. New files wait as one batch until each has opened, and a failed file leaves the
 * batch so the rest can go on. Clips are placed and linked in a proposed timeline that an edit
 * chain holds.
 */
#include "Timeline/Controller.h"

#include "Timeline/ClipCopy.h"
#include "Timeline/ControllerClipEngine.h"
#include "Timeline/ControllerFileEngine.h"

#include "Connection/Synchronizer.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include <QFileInfo>

namespace Timeline {

namespace {

// A photo without sound has no length of its own; it gets this one.
long long constexpr stillImageLength = 4000;

Clip* fileClip(Object const* timeline, Media::File const* file, Types::String const* name, int type)
{
    auto* const clip = new Clip;
    clip->timeline = timeline;
    clip->type = type;
    clip->file = file;
    clip->pathOriginal = file->path;
    clip->name = name;
    return clip;
}

ClipTiming placedTiming(int track, int line, long long start, long long length)
{
    ClipTiming timing;
    timing.track = track;
    timing.trackLevel = line;
    timing.timestamp = start;
    timing.sourceDuration = length;
    timing.duration = length;
    return timing;
}

bool samePath(Types::String const* a, Types::String const* b)
{
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

} // namespace

void Controller::fileOpened(Media::File const* file)
{
    if (!pendingFiles.isEmpty())
        clipAddScheduler.schedule();
    if (!sourceUpdates.isEmpty())
        clipSourceUpdateScheduler.schedule();
    openedFiles.insert(file);
    clipSourceInitScheduler.schedule();
}

// Clips made before their file had opened (a loaded project, pasted clips) get their sources
// once the files that opened meanwhile are known: the files of a loaded project open one by
// one, and their clips link to the composition's streams together.
void Controller::scheduledClipSourceInit()
{
    if (openedFiles.isEmpty())
        return;
    // Taking the set and leaving an empty one first means a file that opens during this work is
    // kept for the next run instead of being cleared unseen.
    QSet<Media::File const*> const opened = std::exchange(openedFiles, {});
    Connection::Synchronizer::Hold const linking;
    for (auto const& entry : ClipView::records)
    {
        if (!opened.contains(entry.first->file))
            continue;
        ClipEngine* const engine = clipEngine(entry.first);
        if (engine == nullptr)
            continue;
        if (ClipTiming const* const timing = engine->timelineOf()->timingOf(entry.first))
            engine->initSources(*timing);
    }
}

void Controller::fileFailed(Media::File const* file)
{
    if (pendingFiles.contains(file))
    {
        // A failed file would hold the whole batch back; with it gone, the other two of three
        // files are added as soon as both have opened.
        forgetPendingFile(file);
        clipAddScheduler.schedule();
    }
    sourceUpdates.remove(file);
    std::vector<Clip const*> broken;
    for (auto const& entry : ClipView::records)
    {
        if (entry.first->file == file)
            broken.push_back(entry.first);
    }
    for (Clip const* clip : broken)
    {
        ClipView::SetterChain edit = clipChange(clip);
        edit->broken = true;
    }
}

void Controller::forgetPendingFile(Media::File const* file)
{
    pendingFiles.removeAll(file);
    filePositions.remove(file);
    fileTracks.remove(file);
}

void Controller::scheduledClipAdd()
{
    if (pendingFiles.isEmpty())
        return;
    // One file that is still opening puts the whole batch off with nothing changed; its own
    // opening schedules this method again.
    for (Media::File const* file : pendingFiles)
    {
        if (!file->isOpened)
            return;
    }

    Object const* const timeline = editedTimeline(fileEngine->timelineOf(pendingFiles.first()));
    if (timeline != nullptr)
    {
        TimelineChain edit(*this, timeline);
        // Holds, per track, the end of the clip placed last, so the files of a batch follow each
        // other: after a clip of 5000 at 0, the next file starts from 5000 whatever position was
        // asked for it.
        QMap<int, long long> nextPositions;
        for (Media::File const* file : pendingFiles)
        {
            std::deque<Clip const*> const clips = makeFileClips(&*edit, timeline, file, nextPositions);
            if (filesToSelect.isEmpty() || !filesToSelect.contains(file))
                continue;
            Selection::View<Clip>::Chain selection = selectionChange();
            for (Clip const* clip : clips)
                selection.select(clip);
        }
    }
    pendingFiles.clear();
    filePositions.clear();
    fileTracks.clear();
    filesToSelect.clear();
}

// Makes a video clip, a sound clip or both for one file and enters them in the proposed timeline.
// Video comes first because the sound can take its start and links to it. A file with neither kind
// of track gives an empty list.
std::deque<Clip const*> Controller::makeFileClips(Object* proposed, Object const* timeline, Media::File const* file,
                                                  QMap<int, long long>& nextPositions)
{
    Media::File::Track::Video const* const video = file->videoTracks.empty() ? nullptr : file->videoTracks.front();
    bool const hasAudio = !file->audioTracks.empty();
    Types::String const name(file->path != nullptr ? QFileInfo(*file->path).fileName() : QString());
    auto const endOfTrack = [proposed](int track) { return proposed->trackDuration(proposed->trackTiming(track)); };
    auto const requestedStart = [&](int track) {
        // A position carried over from an earlier file wins over the requested one; a negative
        // request means the end of the track, read from the proposed timeline and so counting
        // clips just placed.
        long long start = nextPositions.contains(track) ? nextPositions.value(track) : filePositions.value(file, 0);
        return start < 0 ? endOfTrack(track) : start;
    };

    std::deque<Clip const*> made;
    Clip* videoClip = nullptr;
    long long videoStart = -1;
    if (video != nullptr)
    {
        auto const [track, line] = fileTracks.value(file, qMakePair(int(VideoTrack), 0));
        long long const length = video->isImage && !hasAudio ? stillImageLength : file->length;
        videoClip = fileClip(timeline, file, &name, Clip::VideoClip);
        videoClip->sourceDuration = length;
        videoClip->unlimitedDuration = video->isImage;

        // A position inside a clip, or at its start, lands after that clip.
        videoStart = requestedStart(track);
        // With clips of 5000 at 0 and 5000, a request for 2000 finds the start 5000, and one for
        // 7000 finds no later start and takes the track's end, 10000.
        Object::TrackList const clips = proposed->trackTiming(track);
        auto const after = clips.upper_bound(videoStart);
        videoStart = after != clips.end() ? after->first : proposed->trackDuration(clips);

        ClipTiming const timing = placedTiming(track, line, videoStart, length);
        proposed->clips[videoClip] = timing;
        nextPositions.insert(track, videoStart + length);
        adoptClip(videoClip, timeline, timing);
        made.push_back(videoClip);
    }

    Clip* audioClip = nullptr;
    if (hasAudio)
    {
        auto const [track, line] = fileTracks.value(
            file, qMakePair(int(videoClip != nullptr ? VideoSoundTrack : MusicTrack), 0));
        audioClip = fileClip(timeline, file, &name, Clip::AudioClip);
        audioClip->sourceDuration = file->length;
        // On the video sound track the sound begins where the video was put, after its move past
        // other clips; on other tracks it finds a place of its own.
        long long const start = track == VideoSoundTrack ? videoStart : requestedStart(track);

        ClipTiming const timing = placedTiming(track, line, start, file->length);
        proposed->clips[audioClip] = timing;
        if (videoClip != nullptr)
            proposed->links[audioClip] = Link(videoClip, 0);
        nextPositions.insert(track, start + file->length);
        adoptClip(audioClip, timeline, timing);
        made.push_back(audioClip);
    }

    // Waits until both clips and their link are entered, so the handling of either one finds the
    // pair complete.
    for (Clip const* clip : made)
        handleClipInserted(proposed, clip);
    return made;
}

// Replaces each waiting clip with a copy that uses the newly opened file. Files that have not
// opened keep their entries in sourceUpdates, and their opening schedules another run.
void Controller::scheduledClipSourceUpdate()
{
    QList<Media::File const*> opened;
    for (auto entry = sourceUpdates.constBegin(); entry != sourceUpdates.constEnd(); ++entry)
    {
        if (entry.key()->isOpened)
            opened.append(entry.key());
    }
    if (opened.isEmpty())
        return;
    Object const* const timeline = editedTimeline(fileEngine->timelineOf(opened.first()));
    if (timeline == nullptr)
        return;

    // Copied before the edit, because processClipsRemoved is given the old state beside the new
    // one once the chain has ended.
    Object const previous(*timeline);
    std::vector<Clip const*> replacements;
    {
        TimelineChain edit(*this, timeline);
        for (Media::File const* file : opened)
        {
            for (Clip const* original : sourceUpdates.value(file))
            {
                ClipTiming const* const timing = edit->timingOf(original);
                if (timing == nullptr)
                    continue;
                Clip* const replacement = copyWithOwnParts(*original);
                replacement->file = file;
                // Only a path that differs from the clip's original is kept as the stabilized one;
                // going back to the original file sets it to null.
                replacement->pathStabilized = samePath(file->path, original->pathOriginal) ? nullptr : file->path;

                edit->clips.insert_or_assign(replacement, *timing);
                edit->removeClip(original);
                // Clips that followed the original now follow the replacement with their offsets
                // unchanged; the original's own link, if it has one, moves to the new key below.
                for (auto& entry : edit->links)
                {
                    if (entry.second.master == original)
                        entry.second.master = replacement;
                }
                auto const ownLink = edit->links.find(original);
                if (ownLink != edit->links.end())
                {
                    edit->links.insert_or_assign(replacement, ownLink->second);
                    edit->links.erase(original);
                }
                replacements.push_back(replacement);
            }
            sourceUpdates.remove(file);
        }
        processClipsAdded(timeline, &*edit);
        processClipsChanges(timeline, &*edit);
    }
    processClipsRemoved(&previous, timeline);

    Selection::View<Clip>::Chain selection = selectionChange();
    for (Clip const* clip : replacements)
        selection.select(clip);
}

} // namespace Timeline
