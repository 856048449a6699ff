/*
 * Carries clips through copy, cut and paste by way of a clipboard kept for each document. Copying
 * archives the selected clips with their timings and links and takes a reference on each clip
 * record, which the next copy or a clearing gives back. Pasting first works out the new timings in
 * a PasteContext without touching the document. It then splits the video clip under the position
 * if needed, shifts the later video clips and inserts new clips read from the archives. Cutting is
 * a copy followed by erasing the live clips, so the archives exist before the clips go.
 */
#include "State/ControllerClipboard.h"

#include "State/ControllerEngine.h"
#include "State/Snapshot.h"

#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"

#include "Media/File.h"
#include "Timeline/Clip.h"
#include "Timeline/DocumentRepair.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace State {

namespace {

using Timeline::Clip;
using Timeline::ClipTiming;

// Where a video clip ends for the clip after it, which starts early by the length of the
// transition: a clip at 1000 lasting 5000 with a transition of 500 gives 5500.
long long videoEndOf(ClipTiming const& timing)
{
    return timing.timestamp + timing.duration - timing.transitionDuration;
}

// The caller owns the object returned. A root of another type is deleted before std::bad_cast is
// thrown, and a null root ends in the same exception.
template <class T>
T* readObject(QByteArray const& archive, QMap<QString, QByteArray> const& images, Serialize::ObjectStorage& storage)
{
    Serialize::ISerializable* root = nullptr;
    {
        DeserializeHolder holder(archive, images, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    }
    if (auto* const object = dynamic_cast<T*>(root))
        return object;
    delete root;
    throw std::bad_cast();
}

} // namespace

// The order is filled from the member timings, not from the parameter, which has been moved from
// by then. This relies on timings being declared before order in the struct.
Controller::PasteContext::PasteContext(Timeline::Object const* target, Timings clipboardTimings, Links clipboardLinks,
                                       long long at)
    : timeline(target)
    , timings(std::move(clipboardTimings))
    , links(std::move(clipboardLinks))
    , position(at)
    , order(timings.keys())
    , videoEnd(target->trackDuration(target->trackTiming(Timeline::VideoTrack)))
{
    // The stable sort leaves clips with the same track and start in the order keys() gave them.
    std::stable_sort(order.begin(), order.end(), [this](long long a, long long b) {
        ClipTiming const& first = timings[a];
        ClipTiming const& second = timings[b];
        return std::make_pair(first.track, first.timestamp) < std::make_pair(second.track, second.timestamp);
    });
    // This is the start of the first clip by track, which need not be the earliest one. A clip of
    // a later track may start before it and then gets a negative distance.
    origin = order.isEmpty() ? -1 : timings[order.first()].timestamp;
    videoCursor = position;
}

// Each archived id is released once, matching the one reference copy took for it. The ids are
// gathered first because clearing the clipboard loses them.
void Controller::clearClipboard(Engine& documentEngine)
{
    QList<long long> const held = documentEngine.clipboard.archives.keys();
    documentEngine.clipboard.clear();
    for (long long id : held)
        releaseClip(id);
}

// Copies the selected clips of the document with the clips linked to them; the sound of a
// video clip goes only with its video clip. Selected clips of other documents are left out.
void Controller::copy(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    // The old clipboard is kept aside so that its references are released only after the new ones
    // are taken. A clip copied twice in a row thus never loses its last reference in between.
    Clipboard const previous = documentEngine.clipboard;
    Clipboard& clipboard = documentEngine.clipboard;
    // Copying with no suitable clip selected leaves an empty clipboard; the earlier content is not
    // kept.
    clipboard.clear();

    // A clip can be reached from several selected clips. The set makes sure it is archived once
    // and takes one reference, as clearing releases each id once.
    std::set<Clip const*> copied;
    for (Clip const* selected : selection().selected)
    {
        ClipTiming const* const timing = document->timingOf(selected);
        if (timing == nullptr || timing->track == Timeline::VideoSoundTrack)
            continue;
        for (Clip const* clip : document->clipHeap(selected))
        {
            copied.insert(clip);
            if (Timeline::Link const* const link = document->linkOf(clip))
            {
                // The master may lie outside the copy. Its slave is then pasted as a root, with a
                // masterId of -1, and gets no link.
                if (link->master != nullptr)
                    clipboard.links.insert(clipRecord(clip).id, qMakePair(clipRecord(link->master).id, link->offset));
            }
        }
    }
    for (Clip const* clip : copied)
    {
        ClipInfo& info = clipRecord(clip);
        // The archive is written from a stripped copy, so neither the document nor the media file
        // goes into it. Pasting sets the document again and finds the file through the clip id.
        Clip bare(*clip);
        bare.timeline = nullptr;
        bare.file = nullptr;
        QByteArray archive;
        WriteBundle(archive, clipboard.images, &bare);
        clipboard.archives.insert(info.id, archive);
        clipboard.timings.insert(info.id, document->clips.at(clip));
        ++info.refCount;
    }
    for (long long id : previous.archives.keys())
        releaseClip(id);
    updateState(document);
}

void Controller::cut(Timeline::Object const* document)
{
    copy(document);
    Clipboard const& clipboard = engine(document)->clipboard;
    if (clipboard.archives.isEmpty())
        return;
    Timeline::ObjectView::SetterChain removal(*this, document);
    for (long long id : clipboard.archives.keys())
    {
        auto const record = clipInfos.constFind(id);
        if (record != clipInfos.constEnd() && record->clip != nullptr)
            removal->clips.erase(record->clip);
    }
}

void Controller::paste(Timeline::Object const* document, long long position)
{
    Clipboard const clipboard = engine(document)->clipboard;
    if (clipboard.archives.isEmpty())
        return;

    // Two video clips cover the position only inside a transition. The paste then moves to the
    // start of the later clip: with clips at 0 to 5000 and from 4500 on, a position of 4700
    // becomes 4500. Nothing has to be split there, as the block goes between the two clips.
    bool const pastesVideo = std::any_of(clipboard.timings.cbegin(), clipboard.timings.cend(),
                                         [](ClipTiming const& timing) { return timing.track == Timeline::VideoTrack; });
    bool atTransition = false;
    if (pastesVideo)
    {
        std::set<Clip const*> const covering = document->clipsAt(Timeline::VideoTrack, position);
        if (covering.size() == 2)
        {
            position = 0;
            for (Clip const* clip : covering)
                position = std::max(position, document->clips.at(clip).timestamp);
            atTransition = true;
        }
    }

    PasteContext context(document, clipboard.timings, clipboard.links, position);
    for (long long id : context.order)
    {
        // A slave placed together with its master has already left the timings and is not placed
        // again.
        if (context.timings.contains(id))
            pasteSubtree(id, -1, context);
    }
    bool const placesVideo = std::any_of(context.placed.cbegin(), context.placed.cend(),
                                         [](ClipTiming const& timing) { return timing.track == Timeline::VideoTrack; });

    // The split offset counts from the start of the clip: position 3000 in a clip at 1000 splits
    // it at 2000. The second part then starts at the position and is shifted with the later clips.
    // This must be done before the insertion edit below looks at the clips.
    if (!atTransition && placesVideo)
    {
        std::set<Clip const*> const covering = document->clipsAt(Timeline::VideoTrack, position);
        if (!covering.empty())
        {
            Clip const* const split = *covering.begin();
            splitClips(document, {{split, position - document->clips.at(split).timestamp}});
        }
    }

    auto const storage = std::make_shared<Serialize::ObjectStorage>();
    std::map<long long, Clip const*> made;
    {
        Timeline::ObjectView::SetterChain insertion(*this, document);
        if (placesVideo)
        {
            long long blockEnd = 0;
            for (ClipTiming const& timing : context.placed)
            {
                if (timing.track == Timeline::VideoTrack)
                    blockEnd = std::max(blockEnd, videoEndOf(timing));
            }
            for (auto& [clip, timing] : insertion->clips)
            {
                if (timing.track == Timeline::VideoTrack && timing.timestamp >= position)
                    timing.timestamp += blockEnd;
            }
        }
        // What is pasted comes from archives and is repaired as any document from outside
        // before it joins the document.
        Timeline::Object pasted;
        for (auto entry = context.placed.cbegin(); entry != context.placed.cend(); ++entry)
        {
            // A clip that can not be read is logged and left out while the others are still
            // pasted. Links that name it as slave or master are dropped below, since it is not in
            // made.
            try
            {
                Clip* const clip = pastedClip(entry.key(), clipboard, *storage);
                clip->timeline = document;
                pasted.clips[clip] = entry.value();
                made.emplace(entry.key(), clip);
            }
            catch (std::exception const& failure)
            {
                LOG(ERROR) << "Can not paste a clip: " << failure.what();
            }
        }
        for (auto entry = context.placedLinks.cbegin(); entry != context.placedLinks.cend(); ++entry)
        {
            auto const slave = made.find(entry.key());
            auto const master = made.find(entry.value().first);
            if (slave != made.end() && master != made.end())
                pasted.links[slave->second] = Timeline::Link(master->second, entry.value().second);
        }
        Timeline::repairDocument(pasted);
        insertion->clips.insert(pasted.clips.begin(), pasted.clips.end());
        insertion->links.insert(pasted.links.begin(), pasted.links.end());
    }
    // All clips of one paste were read with the same storage, so each of them shares in holding
    // it.
    for (auto const& entry : made)
        holdStorage(document, entry.second, storage);

    // If no clip could be made, the selection stays as it was. Otherwise the pasted clips replace
    // it whole, including selected clips of other documents.
    if (made.empty())
        return;
    auto selectionEdit = selectionChange();
    for (Clip const* selected : selection().selected)
        selectionEdit.unselect(selected);
    for (auto const& entry : made)
        selectionEdit.select(entry.second);
}

// A clip of the clipboard as a new object playing the file of its source clip: the live one,
// else the file made again from its snapshot.
Clip* Controller::pastedClip(long long id, Clipboard const& clipboard, Serialize::ObjectStorage& storage)
{
    Clip* const clip = readObject<Clip>(clipboard.archives.value(id), clipboard.images, storage);
    auto const record = clipInfos.constFind(id);
    // The clip comes back without a file if its record is gone, if the record's fileId is 0 or if
    // nothing is known of that file.
    if (record == clipInfos.constEnd())
        return clip;
    if (record->clip != nullptr)
    {
        clip->file = record->clip->file;
        return clip;
    }
    auto const fileInfo = fileInfos.constFind(record->fileId);
    if (record->fileId == 0 || fileInfo == fileInfos.constEnd())
        return clip;
    if (fileInfo->file != nullptr)
        clip->file = fileInfo->file;
    else
        clip->file = readSnapshot<Media::File>(fileInfo->archive, fileInfo->images, storage);
    return clip;
}

// Places a clip and then, depth first, the slaves linked to it, so that each slave finds its
// master in placed. The id leaves the timings before the recursion, which ends a ring of links: on
// coming back to the first clip, it is no longer there.
void Controller::pasteSubtree(long long id, long long masterId, PasteContext& context)
{
    pasteNode(id, masterId, context);
    context.timings.remove(id);
    for (auto entry = context.links.cbegin(); entry != context.links.cend(); ++entry)
    {
        if (entry.value().first == id && context.timings.contains(entry.key()))
        {
            pasteSubtree(entry.key(), id, context);
            context.timings.remove(entry.key());
        }
    }
}

// Video clips go end to end from the position; music keeps its distance to the first pasted
// clip; a linked clip follows its pasted master; any other clip keeps its distance too but
// starts no later than 10 ms before the end of the video. No clip starts before 0.
void Controller::pasteNode(long long id, long long masterId, PasteContext& context)
{
    if (!context.timings.contains(id))
        return;
    ClipTiming timing = context.timings.value(id);
    // The distance to the first pasted clip is kept: with origin 2000 and position 5000, a clip at
    // 2600 goes to 5600.
    long long const shifted = timing.timestamp + (context.position - context.origin);
    if (timing.track == Timeline::VideoTrack)
    {
        // From a cursor of 5000, a clip lasting 4000 with a transition of 500 puts the next one at
        // 8500. Gaps between the copied video clips are not kept.
        timing.timestamp = context.videoCursor;
        context.videoCursor += timing.duration - timing.transitionDuration;
    }
    else if (timing.track == Timeline::NoTrack || timing.track == Timeline::MusicTrack)
    {
        // A clip on these tracks gets no entry in placedLinks, so it is pasted unlinked even if
        // its master is pasted too.
        timing.timestamp = shifted;
    }
    else if (masterId > 0 && context.placed.contains(masterId))
    {
        long long const offset = context.links.value(id).second;
        timing.timestamp = context.placed.value(masterId).timestamp + offset;
        context.placedLinks.insert(id, qMakePair(masterId, offset));
    }
    else
    {
        // The video may end later than before through the clips placed so far. Only those already
        // in placed count, so the result depends on the paste order.
        long long videoEnd = context.videoEnd;
        for (ClipTiming const& placed : context.placed)
        {
            if (placed.track == Timeline::VideoTrack)
                videoEnd = std::max(videoEnd, videoEndOf(placed));
        }
        long long const limit = videoEnd - Clip::MIN_DURATION;
        // With the video ending at 10000 the limit is 9990. A clip shifted to 12000 is drawn back
        // to 9990, but a linked audio clip becomes music and stays at 12000, as music is not bound
        // to the end of the video.
        if (shifted > limit && timing.track == Timeline::LinkedAudioTrack)
        {
            timing.track = Timeline::MusicTrack;
            timing.timestamp = shifted;
        }
        else
        {
            timing.timestamp = std::min(shifted, limit);
        }
    }
    // With a video end of 0 the limit above is -10, which is raised to 0 here. A negative shift or
    // link offset can also lead below 0.
    if (timing.track != Timeline::VideoTrack)
        timing.timestamp = std::max(timing.timestamp, 0LL);
    context.placed.insert(id, timing);
}

} // namespace State
