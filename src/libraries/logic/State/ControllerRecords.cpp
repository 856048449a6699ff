/*
 * Keeps a record with a lasting id for each clip and file it meets, so that undo steps can name
 * objects that no longer exist. While an object lives, its record points to it and a pointer map
 * leads back to the record. The slaughter methods turn the object into a snapshot and cut both
 * ways; the raise methods build a new object from it under the same id. Clip records are reference
 * counted, file records last while a clip record needs them, and storages given up on the way go
 * to retire.
 */
#include "State/Controller.h"

#include "State/ControllerEngine.h"
#include "State/Snapshot.h"

#include "Media/File.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "serialize/ObjectStorage.h"

#include <glog/logging.h>

#include <set>
#include <stdexcept>
#include <utility>

namespace State {

namespace {

// One object read from a snapshot, or null with the reason logged when it can not be read or
// is of another kind.
template <class T>
T* raised(QByteArray const& archive, Serialize::Pictures const& images, Serialize::ObjectStorage& storage)
{
    // Both failures end in null, which callers have to check. bad_cast comes first because it
    // derives from std::exception and would otherwise be caught by the general handler.
    try
    {
        return readSnapshot<T>(archive, images, storage);
    }
    catch (std::bad_cast const&)
    {
        LOG(ERROR) << "A snapshot holds no object of the kind it was taken of";
    }
    catch (std::exception const& failure)
    {
        LOG(ERROR) << "Can not read a snapshot: " << failure.what();
    }
    return nullptr;
}

} // namespace

Controller::ClipInfo& Controller::clipRecord(Timeline::Clip const* clip)
{
    ClipInfo* const known = clipInfoByClip.value(clip, nullptr);
    return known != nullptr ? *known : rememberClip(clip);
}

Controller::FileInfo& Controller::fileRecord(Media::File const* file)
{
    FileInfo* const known = fileInfoByFile.value(file, nullptr);
    return known != nullptr ? *known : rememberFile(file);
}

Controller::ClipInfo& Controller::rememberClip(Timeline::Clip const* clip)
{
    // The pointer map stores the address of this record, so a record has to stay in place while
    // others are added or erased.
    ClipInfo& info = clipInfos[nextClipId];
    info.id = nextClipId++;
    info.clip = clip;
    clipInfoByClip.insert(clip, &info);
    return info;
}

Controller::FileInfo& Controller::rememberFile(Media::File const* file)
{
    // ClipInfo uses file id 0 for "no file", so an id given out here must not be 0.
    FileInfo& info = fileInfos[nextFileId];
    info.id = nextFileId++;
    info.file = file;
    fileInfoByFile.insert(file, &info);
    return info;
}

// The snapshot keeps the clip with everything it holds by value, but neither its document
// nor its file: those come back by reference. A clip made anew from its snapshot and not
// changed since leaves with that snapshot, which still describes it.
void Controller::slaughterClip(Timeline::Clip const* clip)
{
    ClipInfo& info = clipRecord(clip);
    // The id is noted while the clip still points to its file; the snapshot is written without it,
    // and raiseClip needs the id to find the file again.
    if (clip->file != nullptr)
        info.fileId = fileRecord(clip->file).id;
    clipInfoByClip.remove(clip);
    info.clip = nullptr;
    // The flag is read and cleared in one step: if it was true, archive and images stay as they
    // are, otherwise both are written anew.
    if (!std::exchange(info.snapshotCurrent, false))
    {
        info.images.clear();
        // The references are cleared on a copy because reorder calls this while the clip itself
        // still lies in the document.
        Timeline::Clip copy(*clip);
        copy.timeline = nullptr;
        copy.file = nullptr;
        info.archive = writeSnapshot(&copy, info.images);
    }
    for (Storage& storage : info.storages)
        retire(std::move(storage));
    info.storages.clear();
}

void Controller::slaughterFile(Media::File const* file)
{
    FileInfo& info = fileRecord(file);
    fileInfoByFile.remove(file);
    info.file = nullptr;
    info.images.clear();
    info.archive = writeSnapshot(file, info.images);
    retire(std::move(info.storage));
    info.storage.reset();
}

// A clip comes back as a new object with its old id, in its document, playing its old file,
// which comes back first when it was removed too.
Timeline::Clip* Controller::raiseClip(long long id, Timeline::Object const* document, Storage const& storage)
{
    // When reading fails, the record is left as it was, with its snapshot and a null clip pointer.
    ClipInfo& info = clipInfos[id];
    auto* const clip = raised<Timeline::Clip>(info.archive, info.images, *storage);
    if (clip == nullptr)
        return nullptr;
    clip->timeline = document;
    if (info.fileId != 0)
    {
        FileInfo& fileInfo = fileInfos[info.fileId];
        // Two clips that shared a file share it again: the first raises it, the second finds the
        // pointer set. If the file can not be read, the clip comes back with a null file.
        if (fileInfo.file == nullptr)
            raiseFile(info.fileId, storage);
        clip->file = fileInfo.file;
    }
    info.clip = clip;
    // The archive is kept, so a clip that is undone and redone without a change in between need
    // not be written again.
    info.snapshotCurrent = true;
    info.storages = {storage};
    clipInfoByClip.insert(clip, &info);
    return clip;
}

Media::File* Controller::raiseFile(long long id, Storage const& storage)
{
    FileInfo& info = fileInfos[id];
    auto* const file = raised<Media::File>(info.archive, info.images, *storage);
    if (file == nullptr)
        return nullptr;
    info.file = file;
    // A file keeps no snapshot while it lives, since slaughterFile writes a new one each time.
    info.archive.clear();
    info.images.clear();
    info.storage = storage;
    fileInfoByFile.insert(file, &info);
    return file;
}

void Controller::forgetClip(long long id)
{
    auto const entry = clipInfos.find(id);
    if (entry == clipInfos.end())
        return;
    if (entry->clip != nullptr)
        clipInfoByClip.remove(entry->clip);
    for (Storage& storage : entry->storages)
        retire(std::move(storage));
    clipInfos.erase(entry);
    // This clip may have been the last one to need its file; that is checked for all files
    // together in tidyUp.
    forgetUnusedFilesLater();
}

void Controller::forgetFile(long long id)
{
    auto const entry = fileInfos.find(id);
    if (entry == fileInfos.end())
        return;
    if (entry->file != nullptr)
        fileInfoByFile.remove(entry->file);
    retire(std::move(entry->storage));
    fileInfos.erase(entry);
}

void Controller::cleanupFileInfos()
{
    std::set<long long> used;
    for (ClipInfo const& info : clipInfos)
    {
        // slaughterClip writes fileId, so for a living clip the file it plays now has to be
        // counted as well.
        if (info.fileId != 0)
            used.insert(info.fileId);
        if (info.clip != nullptr && info.clip->file != nullptr)
        {
            if (FileInfo const* const fileInfo = fileInfoByFile.value(info.clip->file, nullptr))
                used.insert(fileInfo->id);
        }
    }
    // keys() gives a separate list of ids, so forgetFile can erase records during the loop.
    for (long long id : fileInfos.keys())
    {
        if (used.count(id) == 0)
            forgetFile(id);
    }
}

void Controller::retainClip(long long id)
{
    auto const entry = clipInfos.find(id);
    if (entry != clipInfos.end())
        ++entry->refCount;
}

void Controller::releaseClip(long long id)
{
    auto const entry = clipInfos.find(id);
    if (entry == clipInfos.end())
        return;
    --entry->refCount;
    forgetIfUnused(id);
}

// The record of a clip that lies in a document stays; so does one an undo step or the
// clipboard still refers to.
void Controller::forgetIfUnused(long long id)
{
    auto const entry = clipInfos.find(id);
    if (entry != clipInfos.end() && entry->refCount <= 0 && entry->clip == nullptr)
        forgetClip(id);
}

void Controller::fileLeft(Media::File const* file)
{
    // A file stays as long as a clip in one of the followed documents plays it.
    if (file == nullptr || !fileInfoByFile.contains(file) || isPlayed(file))
        return;
    slaughterFile(file);
    cleanupFileInfos();
}

void Controller::dropSnapshotOf(Timeline::Clip const* clip)
{
    ClipInfo* const info = clipInfoByClip.value(clip, nullptr);
    if (info == nullptr || !info->snapshotCurrent)
        return;
    // With the flag down, the next slaughterClip writes the clip as it is then, not as it was when
    // it was raised.
    info->snapshotCurrent = false;
    info->archive.clear();
    info->images.clear();
}

bool Controller::isPlayed(Media::File const* file) const
{
    for (Engine const* documentEngine : engines)
    {
        for (auto const& entry : documentEngine->target->clips)
        {
            if (entry.first != nullptr && entry.first->file == file)
                return true;
        }
    }
    return false;
}

} // namespace State
