/*
 * Loads one project bundle into a document in two phases. Construction reads, repairs and checks
 * the bundle in a timeline of its own and publishes a load record, also for a failed load.
 * Requests on that record then supply paths for missing media and at last finish or abort the
 * load, which schedules the engine's deletion. The destructor either applies the content to the
 * target or destroys what was read. The record points to strings in pathReplacements, so entries
 * must stay in place while it is published.
 */
#include "State/ControllerLoadEngine.h"

#include "State/FileParts.h"
#include "State/LoadedParts.h"

#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Media/AudioTrack.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Timeline/Clip.h"
#include "Timeline/DocumentRepair.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "serialize/IDeserializer.h"

#include <QFileInfo>

#include <glog/logging.h>

#include <stdexcept>

namespace State {

namespace {

// A directory at the path counts as missing.
bool exists(Types::String const* path)
{
    return path != nullptr && !path->isEmpty() && QFileInfo(*path).isFile();
}

bool hasPath(Media::File const* file)
{
    return file != nullptr && file->path != nullptr && !file->path->isEmpty();
}

// Stands in for a project that can not be loaded as it is.
class UnusableProject : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

Controller::LoadEngine::LoadEngine(Controller& owner, Timeline::Object const* document, QString const& bundlePath,
                                   bool autoSaveCopy)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
    , controller(owner)
    , path(bundlePath)
    , target(document)
    , storage(std::make_unique<Serialize::ObjectStorage>())
    , copy(autoSaveCopy)
{
    setParent(&owner);
    // A bundle outside the supported versions is not read at all, so loaded stays null and discard
    // has nothing to destroy.
    int const version = GetBundleVersion(path);
    if (version < GetSupportedMinVersion() || version > GetSupportedMaxVersion())
    {
        loadState.isFailed = true;
        loadState.isObsolete = version == 1;
    }
    else
    {
        read();
    }
    publish();
}

// The outcome is decided only here, from the last state of the record. An abort that arrives after
// finishing but before the deferred deletion therefore still discards the load.
Controller::LoadEngine::~LoadEngine()
{
    if (shouldApply())
        apply();
    else
        discard();
    loaded.reset();
    LoadStateView<Timeline::Object>::doRemove(&loadState);
    controller.loadEngineEnded(this);
}

void Controller::LoadEngine::discardAtShutdown()
{
    shuttingDown = true;
}

void Controller::LoadEngine::documentRemoved(Timeline::Object const* document)
{
    if (document != target)
        return;
    target = nullptr;
    LoadStateView<Timeline::Object>::SetterChain detach(*this, &loadState);
    detach->target = nullptr;
}

bool Controller::LoadEngine::shouldApply() const
{
    return !shuttingDown && loadState.isFinished && !loadState.isFailed && !loadState.isAborted
        && controller.engine(target) != nullptr;
}

// Whatever the bundle holds is outside input: a reading that fails, a root of another kind,
// media records that share parts or clips that can not be repaired fail the load, and what was
// read is deleted, each object once.
void Controller::LoadEngine::read()
{
    try
    {
        Serialize::ISerializable* root = nullptr;
        {
            DeserializeHolder holder(path, *storage);
            static_cast<Serialize::IDeserializer&>(holder) & root;
        }
        loaded.reset(dynamic_cast<Timeline::Object*>(root));
        if (!loaded)
        {
            // After the failed cast loaded is empty, so discard would not reach this root.
            delete root;
            throw UnusableProject("the project holds no timeline");
        }
        // The repair may change which clips the timeline holds, so the list that the later steps
        // work from is taken after it.
        Timeline::repairDocument(*loaded);
        for (auto const& [clip, timing] : loaded->clips)
            clips.emplace(const_cast<Timeline::Clip*>(clip), timing);
        // This must come before checkMedia, which can already delete tracks and compositions
        // through resetFile. A part held in two places would be deleted twice.
        if (readParts().shared())
            throw UnusableProject("one of its records is held in two places that each delete it");
        checkMedia();
    }
    catch (std::exception const& failure)
    {
        LOG(ERROR) << "Can not load the project " << path.toUtf8().constData() << ": " << failure.what();
        // Whatever checkMedia listed before it threw is taken back, so a failed load asks for no
        // replacements.
        loadState.isFailed = true;
        loadState.stabilizedFilesMissing = false;
        pathReplacements.clear();
        loadState.invalidPath2updatedPath.clear();
        discard();
    }
}

void Controller::LoadEngine::checkMedia()
{
    for (auto const& entry : clips)
        checkClip(entry.first);
}

void Controller::LoadEngine::checkClip(Timeline::Clip* clip)
{
    clip->timeline = target;
    auto* const file = const_cast<Media::File*>(clip->file);
    if (!hasPath(file))
        return;
    bool const found = exists(file->path);
    bool reset = false;
    // This clip plays its stabilized file. If both files exist, nothing changes. If only the
    // original exists, the clip goes back to it and no path is asked for. If the original is
    // missing, the file is reset to the original's path, which is then listed even though the
    // stabilized file may exist.
    if (clip->pathStabilized != nullptr && *file->path == *clip->pathStabilized)
    {
        if (clip->pathOriginal == nullptr || clip->pathOriginal->isEmpty())
            throw UnusableProject("a stabilized clip names no original file");
        bool const originalMissing = !exists(clip->pathOriginal);
        if (!found || originalMissing)
        {
            resetFile(*file, clip->pathOriginal);
            reset = true;
        }
        if (!found && !originalMissing)
        {
            LOG(WARNING) << "Stabilized file " << clip->pathStabilized->toUtf8().constData()
                         << " missing. Replace with original one";
            loadState.stabilizedFilesMissing = true;
            return;
        }
    }
    // The value of found belongs to the path before the reset. Without the second test, an
    // existing stabilized file would hide that its original is missing.
    if (found && !reset)
        return;
    listMissing(*file->path);
}

void Controller::LoadEngine::listMissing(QString const& missingPath)
{
    // Clips with the same missing path share one entry, as emplace keeps the one already there.
    // The record takes the address of the stored key, which later insertions do not move.
    auto const entry = pathReplacements.emplace(Types::String(missingPath), Types::String()).first;
    loadState.invalidPath2updatedPath.emplace(&entry->first, nullptr);
}

void Controller::LoadEngine::publish()
{
    LoadStateView<Timeline::Object>::SetterChain publication(*this, &loadState, true);
    publication->target = target;
    publication->path = &path;
    publication->isStarted = true;
}

// Replacements are copied into the engine's table before the record takes them, so the
// published record never points into a requester's strings.
void Controller::LoadEngine::changeRequested(Record* record, Record* value)
{
    for (auto& [key, replacement] : value->invalidPath2updatedPath)
    {
        auto const entry = pathReplacements.find(key != nullptr ? *key : Types::String());
        // A key counts only if it is the very pointer the engine published; equal text at another
        // address is passed over. A null replacement means that none was given.
        if (entry == pathReplacements.end() || &entry->first != key || replacement == nullptr)
            continue;
        if (replacement != &entry->second)
            entry->second = Types::String(*replacement);
        replacement = &entry->second;
    }
    // Deletion is scheduled once, however many requests follow. It is deferred because the engine
    // still has to store the request below.
    bool const finishing = (!record->isFinished && value->isFinished) || (!record->isAborted && value->isAborted);
    if (finishing && !ending)
    {
        ending = true;
        deleteLater();
    }
    LoadStateView<Timeline::Object>::changeRequested(record, value);
}

// A replacement left empty keeps the missing path, as skipping does: the clip stays what it
// was and can be repaired later.
void Controller::LoadEngine::apply()
{
    // Several clips may play one file, so the new paths are gathered first and each file is reset
    // once after the loop. Resetting inside it would change file->path, by which the next clip of
    // that file finds its replacement.
    std::map<Media::File*, Types::String const*> renamed;
    std::set<Media::File*> files;
    for (auto const& [clip, timing] : clips)
    {
        auto* const file = const_cast<Media::File*>(clip->file);
        if (!hasPath(file))
            continue;
        files.insert(file);
        auto const entry = pathReplacements.find(Types::String(*file->path));
        if (entry == pathReplacements.end())
            continue;
        QString const chosen = entry->second.isEmpty() ? entry->first : entry->second;
        auto* const replacement = new Types::String(chosen);
        // The table of replacements dies with the engine, so the clips get strings of their own,
        // held by the storage that is handed over at the end.
        storage->Obtain(replacement);
        auto* const name = new Types::String(QFileInfo(chosen).fileName());
        storage->Obtain(name);
        clip->name = name;
        clip->pathOriginal = replacement;
        renamed[file] = replacement;
        // When another original was chosen, the file goes on playing the stabilized version if
        // that exists, while pathOriginal names the chosen file. For a skipped path chosen equals
        // file->path, and the file stays on the missing original.
        if (clip->pathStabilized != nullptr && *file->path != chosen)
        {
            if (exists(clip->pathStabilized))
                renamed[file] = clip->pathStabilized;
            else
                loadState.stabilizedFilesMissing = true;
        }
    }
    for (auto const& [file, newPath] : renamed)
        resetFile(*file, newPath);
    // This follows the resets, which would undo these flags. A file that kept its tracks from the
    // project counts as opened already, while one that was reset has none and does not.
    for (Media::File* file : files)
    {
        file->isOpening = true;
        file->isFailed = false;
        file->isOpened = !file->videoTracks.empty() || !file->audioTracks.empty();
    }
    controller.applyLoad(target, path, *loaded, copy);
    clips.clear();
    controller.shareStorage(target, std::move(storage));
}

// May be called twice, as after a failed read the destructor comes here again; loaded is null by
// then and nothing is deleted a second time.
void Controller::LoadEngine::discard()
{
    if (loaded != nullptr)
        readParts().destroy();
    clips.clear();
    loaded.reset();
}

// Needs a loaded timeline, since it is dereferenced without a test.
LoadedParts Controller::LoadEngine::readParts() const
{
    std::set<Timeline::Clip const*> read;
    for (auto const& entry : clips)
        read.insert(entry.first);
    return LoadedParts(*loaded, read);
}

// Empties the file for another path and keeps only its length. The composition and the tracks are
// deleted first, because the pointers to them are lost with the defaults.
void Controller::LoadEngine::resetFile(Media::File& file, Types::String const* newPath)
{
    long long const length = file.length;
    dropReadComposition(file);
    for (Media::File::Track::Video const* track : file.videoTracks)
        delete track;
    for (Media::File::Track::Audio const* track : file.audioTracks)
        delete track;
    file.toDefaults();
    file.length = length;
    file.path = newPath;
}

} // namespace State
