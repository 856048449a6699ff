/*
 * Serves the file records: each gets an engine that owns its path text, tracks and composition,
 * and a parser task when it is to be opened. Requests to add, change or remove a file go through
 * attach and detach, which publish or withdraw the engine's tracks and composition, and then on to
 * the base view. When a parser ends, finalize either fills a new record from the result or checks
 * the tracks it already has. Engines are retired only after the file's change or removal has been
 * passed on, since old values still point into them.
 */
#include "Media/ControllerFileProvider.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Media/ControllerStreamProvider.h"
#include "Media/ICreatorFileParser.h"

#include <algorithm>
#include <vector>

namespace Media {

namespace {

bool hasTracks(File const& file)
{
    return !file.videoTracks.empty() || !file.audioTracks.empty();
}

// Whether the record lists a track of the same stream, codec and bit rate as a parsed one.
template <class Track>
bool hasMatchingTrack(std::deque<Track const*> const& tracks, Track const& parsed)
{
    // The match ignores the order of the list and skips null entries.
    return std::any_of(tracks.begin(), tracks.end(), [&parsed](Track const* track) {
        return track != nullptr && track->index == parsed.index && track->codecId == parsed.codecId
            && track->bitrate == parsed.bitrate;
    });
}

// With equal counts required, a record listing streams 0 and 1 does not match a parse that found
// only stream 0, although that one stream is found.
template <class Track>
bool tracksMatch(std::deque<Track const*> const& tracks, QList<Track> const& parsed)
{
    return static_cast<int>(tracks.size()) == parsed.size()
        && std::all_of(parsed.begin(), parsed.end(),
                       [&tracks](Track const& track) { return hasMatchingTrack(tracks, track); });
}

// The parser keeps its own list, so the record gets heap copies; publishTrack later puts them into
// the engine, which deletes them. The back pointer names the served record, not the temporary
// values being edited.
template <class Track>
void appendCopies(std::deque<Track const*>& tracks, QList<Track> const& parsed, File const* file)
{
    for (Track const& track : parsed)
    {
        auto* const copy = new Track(track);
        copy->file = file;
        tracks.push_back(copy);
    }
}

} // namespace

Controller::FileProvider::FileProvider(Controller& parent)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(parent))
    , BaseProvider(&parent)
{
    Message::View<File>::owner.adder.subscribe(nullptr);
}

// At shut-down every record still held goes without announcements: the views forget them
// first, so that their own clean-up never meets a deleted record.
Controller::FileProvider::~FileProvider()
{
    // The owned files have to be collected before the views are cleared, because the pointers to
    // them are kept in those views.
    std::vector<File*> files;
    for (auto const& [record, owned] : Message::View<File>::records)
    {
        if (owned != nullptr)
            files.push_back(owned);
    }
    Message::View<File>::records.clear();
    Message::View<Composition::Object>::records.clear();
    Message::View<Composition::Range>::records.clear();
    Message::View<Media::Video>::records.clear();
    Message::View<Media::Audio>::records.clear();
    // Deleting the engines also deletes the tracks, compositions and ranges they hold.
    qDeleteAll(engineToSource.keys());
    qDeleteAll(files);
}

// Null for a format that is not a published track of a file.
File::Track const* Controller::FileProvider::trackOf(Media::Video const* format) const
{
    return videoToTrack.value(format);
}

File::Track const* Controller::FileProvider::trackOf(Media::Audio const* format) const
{
    return audioToTrack.value(format);
}

// Busy is raised here already, so that a quit during the first parse waits for it.
void Controller::FileProvider::addRequested(File* file)
{
    // The record serves as its own values here, so its path pointer is redirected straight to the
    // engine's copy of the text. The parser below reads that copy, which is why attaching comes
    // first.
    FileEngine* const engine = attach(file, file);
    if (file->path != nullptr && file->isOpening)
        startParser(engine);
    Media::View<File>::addRequested(file);
    controller->updateBusyStatus();
}

// The engine that goes in a re-open is deleted only after the change has been announced: until
// then the record's old values still point at its path text, its tracks and its composition.
void Controller::FileProvider::changeRequested(File* current, File* requested)
{
    FileEngine* const engine = sourceToEngine.value(current);
    // Paths are compared by address: values copied from the record keep pointing at the engine's
    // text and count as unchanged, while a path held in another string means a re-open even if the
    // text is equal.
    bool const reopen = requested->path != current->path || requested->isOpening != current->isOpening
                     || (current->isOpened && !requested->isOpened);
    std::unique_ptr<FileEngine> retired;
    if (reopen && engine != nullptr)
    {
        if (current->composition != nullptr)
        {
            // The chain takes effect when this scope closes, so the record is back to its defaults
            // before its engine is detached.
            FileChain reset(*this, current);
            reset->toDefaults();
        }
        // The old composition dies with the retired engine, so the new values must not carry it
        // along.
        if (requested->composition == engine->composition)
            requested->composition = nullptr;
        retired = detach(engine);
        // Attaching copies the path text, which may still lie in the retired engine, and publishes
        // again the tracks that the new values keep.
        FileEngine* const successor = attach(current, requested);
        // Without this the tracks now held by the successor would be deleted together with the
        // retired engine.
        retired->handOverTracks(*requested);
        if (requested->path != nullptr && requested->isOpening)
            startParser(successor);
    }
    Media::View<File>::changeRequested(current, requested);
    retired.reset();
    controller->updateBusyStatus();
}

void Controller::FileProvider::removeRequested(File* file)
{
    FileEngine* const engine = sourceToEngine.value(file);
    if (file->path != nullptr)
    {
        FileChain reset(*this, file);
        reset->toDefaults();
    }
    // The engine outlives the record here, because the record's path points at the engine's text
    // until the record is deleted.
    std::unique_ptr<FileEngine> retired = engine != nullptr ? detach(engine) : nullptr;
    Media::View<File>::removeRequested(file);
    delete file;
    retired.reset();
    controller->updateBusyStatus();
}

// A record that already carries tracks (read from a project, or re-opened with them) is checked
// against the parse: it opens when it matches and fails otherwise, keeping its tracks.
void Controller::FileProvider::finalize(FileParser* parser)
{
    // Looked up before the base class forgets the executor, as that call removes it from this very
    // map.
    FileEngine* const engine = executorToEngine.value(parser);
    BaseProvider::finalize(parser);
    if (engine == nullptr)
        return;
    File const* const file = engine->file;
    // A length already in the record wins: with 5000 stored and 5040 parsed, 5000 stays. Only a
    // length of 0 is filled from the parser.
    long long const length = file->length != 0 ? file->length : parser->fileLength();
    std::vector<Media::Video const*> videoFormats;
    std::vector<Media::Audio const*> audioFormats;
    {
        FileChain chain(*this, file);
        File& values = *chain;
        values.isOpening = false;
        values.length = length;
        // A parse without a single track counts as a failure, whatever the record lists.
        if (parser->videoTracks().isEmpty() && parser->audioTracks().isEmpty())
        {
            values.isOpened = false;
            values.isFailed = true;
        }
        else if (hasTracks(*file))
        {
            bool const valid = isFileValid(file, parser);
            values.isOpened = valid;
            values.isFailed = !valid;
            // A valid record may come without a composition; one is then built from its own
            // tracks, and attaching publishes it.
            if (valid && values.composition == nullptr)
            {
                values.composition = compositionFromFile(&values, length);
                attach(file, &values);
            }
        }
        else if (file->isOpening)
        {
            openWith(file, values, parser);
        }
        if (values.isOpened)
        {
            // Copied out because the values are gone once the chain closes, and the waiting stream
            // requests are served only after the opening has been announced.
            videoFormats.assign(values.videoTracks.begin(), values.videoTracks.end());
            audioFormats.assign(values.audioTracks.begin(), values.audioTracks.end());
        }
    }
    // The views that heard of the opening may have removed the file meanwhile.
    for (Media::Video const* format : videoFormats)
    {
        // The lookup compares addresses only, so a track deleted in the meantime is skipped
        // without being read.
        if (videoToTrack.contains(format))
            controller->processParsed(format);
    }
    for (Media::Audio const* format : audioFormats)
    {
        if (audioToTrack.contains(format))
            controller->processParsed(format);
    }
}

// The tracks are added before the composition, which is built from them, and attach comes last, so
// that it publishes both. The length must already be set in the values.
void Controller::FileProvider::openWith(File const* file, File& values, FileParser const* parser)
{
    values.isOpened = true;
    values.isFailed = false;
    appendCopies(values.videoTracks, parser->videoTracks(), file);
    appendCopies(values.audioTracks, parser->audioTracks(), file);
    values.composition = compositionFromFile(&values, values.length);
    values.format = parser->fileFormat();
    values.size = parser->fileSize();
    attach(file, &values);
}

// Finds or creates the record's engine and ties the given values to it. The values may be the
// record itself, a requested change or a chain's working copy. Repeating the call is harmless for
// what is already published: known tracks and an existing composition are passed over.
Controller::FileEngine* Controller::FileProvider::attach(File const* file, File* values)
{
    FileEngine* engine = sourceToEngine.value(file);
    if (engine == nullptr)
    {
        engine = new FileEngine;
        engine->file = file;
        engineToSource.insert(engine, file);
        sourceToEngine.insert(file, engine);
    }
    if (values->path != nullptr)
    {
        // Skips copying the text onto itself when the values already point at this engine.
        if (values->path != &engine->path)
            engine->path = *values->path;
        values->path = &engine->path;
    }
    for (File::Track::Video const* track : values->videoTracks)
        publishTrack(engine, file, track);
    for (File::Track::Audio const* track : values->audioTracks)
        publishTrack(engine, file, track);
    adoptComposition(engine, values->composition);
    return engine;
}

// Withdraws everything the engine published, cancels its parser and passes the engine to the
// caller. The track and composition objects stay alive inside it until the caller lets it go.
std::unique_ptr<Controller::FileEngine> Controller::FileProvider::detach(FileEngine* engine)
{
    // The composition is withdrawn before the range and the tracks it refers to, the reverse of
    // the order in which they were published.
    if (engine->composition != nullptr)
    {
        Message::View<Composition::Object>::doRemove(engine->composition);
        if (engine->range != nullptr)
            Message::View<Composition::Range>::doRemove(engine->range);
    }
    // The loop walks a copy, so it stays valid if the engine's map changes during the
    // announcements.
    auto const videoTracks = engine->videoTracks;
    for (File::Track::Video* track : videoTracks)
    {
        // Ends the stream side first, before the format itself is withdrawn.
        controller->videoProvider->detach(track);
        videoToTrack.remove(track);
        Message::View<Media::Video>::doRemove(track);
    }
    auto const audioTracks = engine->audioTracks;
    for (File::Track::Audio* track : audioTracks)
    {
        controller->audioProvider->detach(track);
        audioToTrack.remove(track);
        Message::View<Media::Audio>::doRemove(track);
    }
    detachEngine(engine->file);
    engine->file = nullptr;
    // The base class leaves an entry with a null record behind; it has to go, or the destructor
    // would delete an engine that the caller now owns.
    engineToSource.remove(engine);
    return std::unique_ptr<FileEngine>(engine);
}

void Controller::FileProvider::startParser(FileEngine* engine)
{
    run(engine, controller->fileParserCreator->CreateFileParser(engine->path));
}

// A track is published once; a second track of the file with the same stream index (only an
// archive can hold one) is not served. The stream side is ready before the format is
// announced, so that a request sent in answer to the announcement is served.
void Controller::FileProvider::publishTrack(FileEngine* engine, File const* file, File::Track::Video const* track)
{
    if (track == nullptr || videoToTrack.contains(track) || engine->videoTracks.contains(track->index))
        return;
    // Records list their tracks as const; the engine takes ownership here and needs write access
    // to set the back pointer.
    auto* const owned = const_cast<File::Track::Video*>(track);
    owned->file = file;
    engine->videoTracks.insert(owned->index, owned);
    videoToTrack.insert(owned, track);
    controller->videoProvider->createEngine(owned);
    Message::View<Media::Video>::doAdd(owned, true);
}

void Controller::FileProvider::publishTrack(FileEngine* engine, File const* file, File::Track::Audio const* track)
{
    if (track == nullptr || audioToTrack.contains(track) || engine->audioTracks.contains(track->index))
        return;
    auto* const owned = const_cast<File::Track::Audio*>(track);
    owned->file = file;
    engine->audioTracks.insert(owned->index, owned);
    audioToTrack.insert(owned, track);
    controller->audioProvider->createEngine(owned);
    Message::View<Media::Audio>::doAdd(owned, true);
}

// A composition (or range) that another engine already holds is left to it.
void Controller::FileProvider::adoptComposition(FileEngine* engine, Composition::Object const* composition)
{
    // An engine keeps the first composition it adopts, so later calls of attach change nothing
    // here.
    if (composition == nullptr || engine->composition != nullptr
        || Message::View<Composition::Object>::records.count(composition) != 0)
        return;
    engine->composition = const_cast<Composition::Object*>(composition);
    Composition::Range const* const range = composition->range;
    // The range is published ahead of the composition that points to it.
    if (range != nullptr && Message::View<Composition::Range>::records.count(range) == 0)
    {
        engine->range = const_cast<Composition::Range*>(range);
        Message::View<Composition::Range>::doAdd(engine->range, true);
    }
    Message::View<Composition::Object>::doAdd(engine->composition, true);
}

// Lists all tracks of the file and makes the first of each kind the current one; a kind without
// tracks keeps the composition's default. A length of 5000 gives a single range from 0 to 5000.
// The result belongs to no engine until attach adopts it.
Composition::Object* Controller::FileProvider::compositionFromFile(File const* file, long long length)
{
    auto* const composition = new Composition::Object;
    composition->videos.insert(file->videoTracks.begin(), file->videoTracks.end());
    composition->audios.insert(file->audioTracks.begin(), file->audioTracks.end());
    if (!file->videoTracks.empty())
        composition->video = file->videoTracks.front();
    if (!file->audioTracks.empty())
        composition->audio = file->audioTracks.front();
    auto* const range = new Composition::Range;
    range->parent = composition;
    range->from = 0;
    range->to = length;
    composition->ranges.insert(range);
    composition->range = range;
    return composition;
}

// Video and audio are checked separately, and both have to match; a kind that is empty on both
// sides matches.
bool Controller::FileProvider::isFileValid(File const* file, FileParser const* parser)
{
    return tracksMatch(file->videoTracks, parser->videoTracks()) && tracksMatch(file->audioTracks, parser->audioTracks());
}

} // namespace Media
