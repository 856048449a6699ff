/*
 * Follows documents as they come, change and go, and turns changes of clip placement into undo
 * steps. timelineChanged receives the state before and after; recordReorder stores the differences
 * by clip id and makes snapshots of what left. Undo and redo return through reorder, which raises
 * the missing clips and edits the document once. The committing flag links the two: a change made
 * under it still marks the document dirty but records no new step.
 */
#include "State/Controller.h"

#include "State/ControllerEngine.h"
#include "State/ControllerLoadEngine.h"
#include "State/ControllerReorderCommand.h"

#include "Media/File.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "serialize/ObjectStorage.h"

#include <set>

namespace State {

namespace {

bool sameClips(Timeline::Object::Clips const& a, Timeline::Object::Clips const& b)
{
    // With both end iterators given, std::equal also tells apart lists of different length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto const& x, auto const& y) {
        return x.first == y.first && x.second.sameTiming(y.second);
    });
}

std::set<Media::File const*> filesOf(Timeline::Object const& document)
{
    std::set<Media::File const*> files;
    for (auto const& entry : document.clips)
    {
        if (entry.first != nullptr && entry.first->file != nullptr)
            files.insert(entry.first->file);
    }
    return files;
}

} // namespace

void Controller::timelineAdded(Timeline::Object const* document)
{
    auto* const documentEngine = new Engine(document, clock());
    engines.insert(document, documentEngine);
    limitHistory(*documentEngine);
    Media::View<Media::Video>::videoObserve(document);
    Media::View<Media::Audio>::audioObserve(document);
    probeAutoSave(*documentEngine);
}

void Controller::timelineChanged(Timeline::Object const* document, Timeline::Object const* previous)
{
    if (engine(document) == nullptr)
        return;
    // Other changes of the document end here; those of its video and audio parts arrive through
    // videoChanged and audioChanged.
    if (sameClips(document->clips, previous->clips) && Timeline::sameLinks(document->links, previous->links))
        return;
    markAsDirty(document);
    if (!committing)
        recordReorder(document, previous);
}

// The records of the removed document's state and of its loads are detached: they name
// neither the document nor its paths, which go with its engine.
void Controller::timelineRemoved(Timeline::Object const* document)
{
    if (Media::View<Media::Video>::videoIsObserved(document))
        Media::View<Media::Video>::videoForget(document);
    if (Media::View<Media::Audio>::audioIsObserved(document))
        Media::View<Media::Audio>::audioForget(document);
    // The loop walks a copy of the list, so it is not disturbed if an engine leaves loadEngines
    // meanwhile. A QPointer is null once its engine is deleted.
    for (QPointer<LoadEngine> const& loadEngine : QList<QPointer<LoadEngine>>(loadEngines))
    {
        if (loadEngine)
            loadEngine->documentRemoved(document);
    }
    Engine* const documentEngine = engines.take(document);
    if (documentEngine == nullptr)
        return;
    // The records are copied and the engine's set is emptied first, so nothing that a detach sets
    // off can change the set being walked.
    QSet<StateRecord const*> const records = documentEngine->slaveStates;
    documentEngine->slaveStates.clear();
    for (StateRecord const* record : records)
    {
        StateRecordView::SetterChain detach(*this, record);
        detach->target = nullptr;
        detach->savePath = nullptr;
        detach->autoSavePath = nullptr;
    }
    retiredEngines.removeAll(nullptr);
    retiredEngines.append(documentEngine);
    // deleteLater leaves the engine alive until control is back in the event loop, which is why it
    // is listed in retiredEngines first.
    documentEngine->deleteLater();
}

void Controller::videoChanged(Media::Video const* video, Media::Video const*)
{
    for (Timeline::Object const* document : engines.keys())
    {
        // The view reports the video part alone. Casting each document to that base and comparing
        // addresses finds the document it belongs to.
        if (static_cast<Media::Video const*>(document) == video)
            markAsDirty(document);
    }
}

void Controller::audioChanged(Media::Audio const* audio, Media::Audio const*)
{
    for (Timeline::Object const* document : engines.keys())
    {
        if (static_cast<Media::Audio const*>(document) == audio)
            markAsDirty(document);
    }
}

// Records the clips and links the change added, removed or altered. Clips and files met for
// the first time get their records here, also those that were already in the document.
void Controller::recordReorder(Timeline::Object const* document, Timeline::Object const* previous)
{
    std::set<Media::File const*> const filesNow = filesOf(*document);
    std::set<Media::File const*> const filesBefore = filesOf(*previous);
    for (Media::File const* file : filesNow)
        fileRecord(file);
    for (Timeline::Object const* state : {previous, document})
    {
        for (auto const& entry : state->clips)
        {
            if (entry.first != nullptr)
                clipRecord(entry.first);
        }
    }

    // Only differences are kept. A clip moved from 0 to 500 stands in both maps, a removed clip
    // only in timingsBefore and an added one only in timingsAfter.
    Timings timingsBefore;
    Timings timingsAfter;
    std::vector<Timeline::Clip const*> gone;
    for (auto const& [clip, timing] : previous->clips)
    {
        Timeline::ClipTiming const* const now = document->timingOf(clip);
        if (clip == nullptr || (now != nullptr && now->sameTiming(timing)))
            continue;
        timingsBefore.insert(clipRecord(clip).id, timing);
        if (now == nullptr)
            gone.push_back(clip);
    }
    for (auto const& [clip, timing] : document->clips)
    {
        Timeline::ClipTiming const* const before = previous->timingOf(clip);
        if (clip != nullptr && (before == nullptr || !before->sameTiming(timing)))
            timingsAfter.insert(clipRecord(clip).id, timing);
    }

    Links linksBefore;
    Links linksAfter;
    // Run once in each direction: it takes the links of one state that the other lacks or holds
    // with other values. A dropped link ends up only in linksBefore, a new one only in linksAfter,
    // an altered one in both.
    auto const collectLinks = [this](Timeline::Object const* from, Timeline::Object const* other, Links& into) {
        for (auto const& [slave, link] : from->links)
        {
            Timeline::Link const* const counterpart = other->linkOf(slave);
            if (slave == nullptr || link.master == nullptr || (counterpart != nullptr && counterpart->sameAs(link)))
                continue;
            into.insert(clipRecord(slave).id, qMakePair(clipRecord(link.master).id, link.offset));
        }
    };
    collectLinks(previous, document, linksBefore);
    collectLinks(document, previous, linksAfter);

    std::vector<long long> goneIds;
    for (Timeline::Clip const* clip : gone)
    {
        // The id has to be read before slaughterClip, which takes the clip out of the pointer map;
        // afterwards clipRecord would create a second record for it.
        goneIds.push_back(clipRecord(clip).id);
        slaughterClip(clip);
    }
    for (Media::File const* file : filesBefore)
    {
        // A file that another clip of the new state still plays is in filesNow and stays.
        if (filesNow.count(file) == 0)
            slaughterFile(file);
    }

    if (!timingsBefore.isEmpty() || !timingsAfter.isEmpty() || !linksBefore.isEmpty() || !linksAfter.isEmpty())
        new ReorderCommand(*this, document, timingsBefore, timingsAfter, linksBefore, linksAfter);
    // This has to follow the creation of the step, whose constructor retains these ids. Before
    // that their count could still be 0, and the snapshots needed for undo would be lost.
    for (long long id : goneIds)
        forgetIfUnused(id);
}

// Puts the document into the recorded state: the clips that leave go first (each with a
// snapshot), those that come back are made again, the files no clip plays any more leave,
// then the placement changes in one edit and the clips that came back are selected.
void Controller::reorder(Timeline::Object const* document, Timings const& from, Timings const& to,
                         Links const& linksFrom, Links const& linksTo)
{
    if (committing || engine(document) == nullptr)
        return;
    // Null means either an unknown id or a clip that exists only as a snapshot at the moment.
    auto const liveClip = [this](long long id) -> Timeline::Clip const* {
        auto const entry = clipInfos.constFind(id);
        return entry != clipInfos.constEnd() ? entry->clip : nullptr;
    };

    std::set<Timeline::Clip const*> leaving;
    for (auto entry = from.cbegin(); entry != from.cend(); ++entry)
    {
        Timeline::Clip const* const clip = liveClip(entry.key());
        // A clip leaves when it is in `from` but not in `to`. To undo the insertion of clip 7,
        // `from` holds 7 and `to` is empty, so clip 7 goes.
        if (!to.contains(entry.key()) && clip != nullptr && document->clips.count(clip) != 0)
        {
            leaving.insert(clip);
            slaughterClip(clip);
        }
    }

    // Everything raised in this pass shares one storage, which lives on through the records that
    // keep a pointer to it.
    auto const storage = std::make_shared<Serialize::ObjectStorage>();
    std::vector<Timeline::Clip const*> restored;
    for (auto entry = to.cbegin(); entry != to.cend(); ++entry)
    {
        auto const record = clipInfos.constFind(entry.key());
        // A clip that is still alive needs no raising; only its timing changes below.
        if (record != clipInfos.constEnd() && record->clip == nullptr)
        {
            if (Timeline::Clip* const clip = raiseClip(entry.key(), document, storage))
                restored.push_back(clip);
        }
    }

    // Files are counted after raising, so that those of the restored clips are included and not
    // turned into snapshots again.
    std::set<long long> neededFiles;
    auto const noteFile = [this, &neededFiles](Timeline::Clip const* clip) {
        if (FileInfo const* const info = fileInfoByFile.value(clip->file, nullptr))
            neededFiles.insert(info->id);
    };
    for (auto const& entry : document->clips)
    {
        if (entry.first != nullptr && leaving.count(entry.first) == 0)
            noteFile(entry.first);
    }
    for (Timeline::Clip const* clip : restored)
        noteFile(clip);
    for (auto entry = from.cbegin(); entry != from.cend(); ++entry)
    {
        auto const record = clipInfos.constFind(entry.key());
        // What remains is a clip that left and whose file neither a staying nor a restored clip
        // plays. Its clip pointer is null by now, so the file is found through the fileId that
        // slaughterClip noted.
        if (to.contains(entry.key()) || record == clipInfos.constEnd() || record->clip != nullptr
            || record->fileId == 0 || neededFiles.count(record->fileId) != 0)
            continue;
        auto const fileInfo = fileInfos.constFind(record->fileId);
        if (fileInfo != fileInfos.constEnd() && fileInfo->file != nullptr)
            slaughterFile(fileInfo->file);
    }

    committing = true;
    {
        // The chain has its own scope so that it ends, and the edit with it, while committing is
        // still set.
        Timeline::ObjectView::SetterChain placement(*this, document);
        for (Timeline::Clip const* clip : leaving)
        {
            placement->clips.erase(clip);
            placement->links.erase(clip);
        }
        for (auto entry = linksFrom.cbegin(); entry != linksFrom.cend(); ++entry)
        {
            // A slave that has just left gives null here, as its record no longer points to it;
            // its link was already erased together with the clip.
            if (!linksTo.contains(entry.key()))
                placement->links.erase(liveClip(entry.key()));
        }
        for (auto entry = to.cbegin(); entry != to.cend(); ++entry)
        {
            if (Timeline::Clip const* const clip = liveClip(entry.key()))
                placement->clips[clip] = entry.value();
        }
        for (auto entry = linksTo.cbegin(); entry != linksTo.cend(); ++entry)
        {
            Timeline::Clip const* const slave = liveClip(entry.key());
            Timeline::Clip const* const master = liveClip(entry.value().first);
            // Links are set after the clips and need both ends alive, so a clip that could not be
            // raised loses its links while the rest of the step still applies.
            if (slave != nullptr && master != nullptr)
                placement->links[slave] = Timeline::Link(master, entry.value().second);
        }
    }
    if (!restored.empty())
    {
        // The selection is made only now because the restored clips had to be placed in the
        // document first.
        auto selection = selectionChange();
        for (Timeline::Clip const* clip : restored)
            selection.select(clip);
    }
    committing = false;
}

} // namespace State
