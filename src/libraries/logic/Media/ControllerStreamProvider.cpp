/*
 * Hands decoded streams to the records that ask for them and takes the streams back when a record
 * stops reading or goes away. A request tries the engine's free pool first, then
 * requestDecodedStream, which can reuse a given-back stream or start a decoder task. The task's
 * result returns through finalize, and updateEngine passes it on to the records still waiting.
 * createEngine has to run for a format before its records arrive, since a record with an unknown
 * source is ignored. Changing one record can lead to others being changed or removed, so loops
 * that change records walk over a copy of the served set and check membership again.
 */
#include "Media/ControllerStreamProvider.h"

#include "Media/ControllerFileProvider.h"
#include "Media/ICreatorAudioDecoder.h"
#include "Media/ICreatorVideoDecoder.h"

#include <glog/logging.h>

#include <algorithm>

namespace Media {

// Agent is a virtual base, so this most derived class has to initialize it itself; it does so from
// the parent controller's own Agent part.
template <class T, class IStreamT, class Decoder, bool withPreviews>
Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::StreamProvider(Controller& parent)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(parent))
    , Base(&parent)
{
    Message::View<Record>::owner.adder.subscribe(nullptr);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::StreamProvider::~StreamProvider()
{
    // The keys of engineToSource own the engines: createEngine adds them and destroyEngine takes
    // them out before deleting, so an engine destroyed earlier is not deleted again here.
    qDeleteAll(this->engineToSource.keys());
}

// Expects a format that has no engine yet: a second call would replace the entry in sourceToEngine
// and leave the former engine reachable only through engineToSource.
template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::createEngine(T const* format)
{
    auto* const engine = new Engine;
    engine->source = format;
    this->engineToSource.insert(engine, format);
    this->sourceToEngine.insert(format, engine);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::detach(T const* format)
{
    Engine* const engine = this->detachEngine(format);
    if (engine == nullptr)
        return;
    // Cleared before any record is changed, so that provideStream, declareStream and
    // requestDecodedStream refuse to serve this engine while its records are being orphaned.
    engine->source = nullptr;
    QSet<Record const*> const served = engine->served;
    for (Record const* record : served)
    {
        if (!engine->served.contains(record))
            continue;
        RecordChain chain(*this, record);
        chain->source = nullptr;
        chain->isAvailable = false;
    }
    // An engine that still serves records outlives its format, and removeRequested destroys it
    // with the last of them. That may already have happened during the loop, so isLive has to be
    // asked before the engine is read.
    if (isLive(engine) && engine->served.isEmpty())
        destroyEngine(engine);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::finalize(Decoder* decoder)
{
    // Looked up before the base class finalizes the decoder, so that the result can still be
    // matched to its engine whatever that call does to the map.
    Engine* const engine = this->executorToEngine.value(decoder);
    Base::finalize(decoder);
    if (engine == nullptr)
        return;
    if constexpr (withPreviews)
    {
        // A preview that could not be cut stays unknown, so that a later request asks again.
        for (long long const position : decoder->previewPositions())
        {
            engine->pendingPreviews.remove(position);
            if (engine->previews.contains(position))
                continue;
            StreamPtr const& preview = decoder->streamPreview(position);
            if (preview)
                engine->previews.insert(position, preview);
        }
    }
    // Comes after the previews are stored, because the updateEngine pass it can start attaches
    // them to the records together with the streams.
    processDecodedStream(engine, decoder->streamDecoded());
}

// Makes one request per waiting record, so three waiting records with nothing to recycle start
// three decoders. The first request takes along all missing preview times; the later ones find
// those times pending and do not ask for them again.
template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::processParsed(T const* format)
{
    Engine* const engine = this->sourceToEngine.value(format);
    if (engine == nullptr)
        return;
    QSet<Record const*> const served = engine->served;
    for (Record const* record : served)
    {
        if (!isLive(engine) || !engine->served.contains(record) || record->isAvailable)
            continue;
        if (requestDecodedStream(engine))
            updateEngine(engine);
    }
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::addRequested(Record* record)
{
    Engine* const engine = this->sourceToEngine.value(record->source);
    if (engine == nullptr)
        return;
    // What a copied record brings along is not this provider's answer.
    record->impl = nullptr;
    record->preview = nullptr;
    record->isAvailable = false;
    // Both lookups are filled before the base class takes the record in, so a change or removal
    // that follows finds its engine.
    engine->served.insert(record);
    streamToEngine.insert(record, engine);
    Message::View<Record>::addRequested(record);
    bool displaced = false;
    // The record is still being added, so it is passed as its own values and written directly
    // instead of through a chain.
    if (record->isUsing)
        displaced = provideStream(engine, record, *record);
    else
        declareStream(engine, record, *record);
    if constexpr (withPreviews)
    {
        if (record->wantsPreview && engine->previews.contains(record->previewTime))
            providePreview(engine, *record);
    }
    // The records that just lost their shared stream may be able to move to another free one.
    if (displaced)
        updateEngine(engine);
}

// The stream, its preview and the availability are the provider's: a requester's copy cannot
// change them.
template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::changeRequested(Record* current, Record* requested)
{
    requested->impl = current->impl;
    requested->preview = current->preview;
    requested->isAvailable = current->isAvailable;
    Engine* const engine = streamToEngine.value(current);
    // Covers only a record that already has a stream pointer. A waiting record that turns into a
    // reader just has its flag changed, and updateEngine treats it as a reader when a stream
    // becomes free.
    bool const startUsing = engine != nullptr && current->impl && !current->isUsing && requested->isUsing;
    // Decided from the record's old contents, before the base class applies the change.
    bool const stopUsing = engine != nullptr && holdsStream(engine, current) && !requested->isUsing;
    bool const displaced = startUsing && provideStream(engine, current, *requested);
    Message::View<Record>::changeRequested(current, requested);
    // The record keeps its pointer and its availability after giving the stream back, so it now
    // counts as one that merely declares the stream, until a reader takes it and displace marks
    // the record unavailable.
    if (stopUsing)
        releaseStream(engine, current);
    // Waits until the change is applied, so that the pass sees this record as a reader that
    // already has its stream and does not serve it twice.
    if (displaced && isLive(engine))
        updateEngine(engine);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::removeRequested(Record* record)
{
    Engine* const engine = streamToEngine.take(record);
    if (engine != nullptr)
    {
        // Leaves the served set before its stream is released, so the update that follows cannot
        // hand a stream to a record that is going away.
        engine->served.remove(record);
        if (holdsStream(engine, record))
            releaseStream(engine, record);
    }
    Message::View<Record>::removeRequested(record);
    if (engine != nullptr && isLive(engine) && engine->source == nullptr && engine->served.isEmpty())
        destroyEngine(engine);
}

// Only a free stream is handed out, so no two readers ever share one.
template <class T, class IStreamT, class Decoder, bool withPreviews>
bool Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::provideStream(Engine* engine, Record const* record,
                                                                                  Record& values)
{
    if (engine->source == nullptr)
        return false;
    // The stream the record already points to is preferred. A record that declared S and now
    // starts reading gets S itself if it is still free, and the other records sharing S are
    // displaced.
    StreamPtr stream = freeStream(engine, values.impl);
    if (!stream && requestDecodedStream(engine))
        stream = freeStream(engine, values.impl);
    if (!stream)
    {
        values.isAvailable = false;
        return false;
    }
    // Changes pools before displace touches other records, so that nothing served in the course of
    // those changes can find this stream free.
    engine->free.remove(stream);
    engine->inUse.insert(stream);
    // Whatever scale the stream's last reader had, this one gets what it asks for: full size
    // unless it needs only a small picture.
    setDecodingCover(stream, values.coverWidth, values.coverHeight);
    values.impl = stream;
    values.isAvailable = true;
    VLOG(1) << "Stream provided for: " << record;
    return displace(engine, record, stream);
}

// Leaves the stream in the free pool, which is what makes it shareable: with one free stream,
// three declaring records all point to it. When none can be had the values stay as they are, and
// the record waits for updateEngine.
template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::declareStream(Engine* engine, Record const* record,
                                                                                  Record& values)
{
    if (engine->source == nullptr)
        return;
    StreamPtr stream = freeStream(engine, values.impl);
    if (!stream)
    {
        VLOG(1) << "Stream was not available when needed! " << "Requesting new one for: " << record;
        if (requestDecodedStream(engine))
            stream = freeStream(engine, values.impl);
    }
    if (!stream)
        return;
    values.impl = stream;
    values.isAvailable = true;
    VLOG(1) << "Stream declared for: " << record;
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::providePreview(Engine* engine, Record& values) const
{
    // A time without a stored preview yields a null pointer, which also clears a preview left over
    // from an earlier time.
    values.preview = engine->previews.value(values.previewTime);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
bool Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::requestDecodedStream(Engine* engine)
{
    if (engine->source == nullptr)
        return false;
    File::Track const* const track = this->controller->fileProvider->trackOf(engine->source);
    File const* const file = track != nullptr ? track->file : nullptr;
    // Requests for a file that is not open yet are repeated when it opens.
    if (file == nullptr || !file->isOpened || file->isOpening)
        return false;
    // Giving up only stops new streams from being opened; streams that were given back can still
    // be reused.
    if (engine->recycled.isEmpty() && isGivenUp(engine))
        return false;
    std::set<long long> wanted;
    // Called only once a stream or a task is certain to follow, because it marks the times as
    // pending and each path with wanted times must hand them to a task.
    if constexpr (withPreviews)
        wanted = previewPositions(engine);
    Task::Object::Priority const priority = priorityOfWaiting(engine);
    if (engine->recycled.isEmpty())
    {
        this->run(engine, createDecoder(*file, track->index, wanted), priority);
        return false;
    }
    // The local pointer keeps the stream alive once it leaves the pool. If a task prepares it, the
    // stream is in no pool until finalize brings it back as a decoded one.
    StreamPtr const stream = *engine->recycled.begin();
    engine->recycled.remove(stream);
    if constexpr (withPreviews)
    {
        if (!wanted.empty())
        {
            this->run(engine, this->controller->prepareDecoder(stream, wanted, file->length), priority);
            return false;
        }
    }
    engine->free.insert(stream);
    return true;
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
Task::Object::Priority Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::priorityOfWaiting(Engine const* engine)
{
    bool waiting = false;
    Task::Object::Priority highest = Task::Object::Normal;
    for (Record const* record : engine->served)
    {
        if (record->isAvailable)
            continue;
        // The first waiting record sets the value outright, so a lone record below normal priority
        // keeps its own; starting the maximum from normal would raise it.
        highest = waiting ? std::max(highest, record->priority) : record->priority;
        waiting = true;
    }
    return highest;
}

// Also drops previews that no record wants any more. With previews at 0 and 500 and records
// wanting 500 and 900, it removes 0, keeps 500, and returns 900 after marking it pending.
template <class T, class IStreamT, class Decoder, bool withPreviews>
std::set<long long> Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::previewPositions(Engine* engine)
{
    QList<long long> stale = engine->previews.keys();
    std::set<long long> wanted;
    for (Record const* record : engine->served)
    {
        if (!record->wantsPreview)
            continue;
        long long const time = record->previewTime;
        stale.removeAll(time);
        if (!engine->previews.contains(time) && !engine->pendingPreviews.contains(time))
        {
            wanted.insert(time);
            engine->pendingPreviews.insert(time);
        }
    }
    for (long long const time : stale)
    {
        engine->previews.remove(time);
        engine->pendingPreviews.remove(time);
    }
    return wanted;
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
Decoder* Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::createDecoder(
    File const& file, int index, std::set<long long> const& positions) const
{
    Types::String const path = file.path != nullptr ? *file.path : Types::String();
    if constexpr (withPreviews)
        return this->controller->videoDecoderCreator->CreateVideoDecoder(path, index, StreamPtr(), positions, file.length);
    else
        return this->controller->audioDecoderCreator->CreateAudioDecoder(path, index, file.length);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::processDecodedStream(Engine* engine,
                                                                                        StreamPtr const& stream)
{
    if (stream)
    {
        // A success starts the count again, so only failures in a row add up.
        engine->failedDecodes = 0;
        engine->free.insert(stream);
        updateEngine(engine);
        return;
    }
    LOG(ERROR) << "Can not decode stream. May be no more resources available";
    ++engine->failedDecodes;
    // Tested for equality so that the records are answered once: failures one and two just ask
    // again, the third gives up, and a task still running that fails later raises the count to
    // four without repeating the answer.
    if (engine->failedDecodes == maxDecodeAttempts)
        giveUp(engine);
    if (requestDecodedStream(engine))
        updateEngine(engine);
}

// Repeats until nothing changes: a reader that takes a shared stream leaves the records that
// declared it unavailable, and they get the next free one. Each repeat takes one more stream
// out of `free`, so the passes end.
template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::updateEngine(Engine* engine)
{
    bool again = true;
    while (again && engine->source != nullptr && !engine->free.isEmpty())
    {
        again = false;
        QSet<Record const*> const served = engine->served;
        for (Record const* record : served)
        {
            // Changing a record in an earlier round may have destroyed the engine or detached its
            // format, so isLive comes first and guards the read of source.
            if (!isLive(engine) || engine->source == nullptr)
                return;
            if (!engine->served.contains(record))
                continue;
            if (record->isUsing && !record->isAvailable && !engine->free.isEmpty())
            {
                RecordChain chain(*this, record);
                // provideStream stands on the left of the or so that it runs even when an earlier
                // reader has already set again. If a reader takes S1 from a declaring record
                // visited before it, the next pass can give that record S2.
                again = provideStream(engine, record, *chain) || again;
            }
            if constexpr (withPreviews)
            {
                if (engine->served.contains(record) && record->wantsPreview
                    && engine->previews.value(record->previewTime) != record->preview)
                {
                    RecordChain chain(*this, record);
                    providePreview(engine, *chain);
                }
            }
            if (engine->served.contains(record) && !record->isUsing && !record->isAvailable && !engine->free.isEmpty())
            {
                RecordChain chain(*this, record);
                declareStream(engine, record, *chain);
            }
        }
    }
}

// Call only when holdsStream was true beforehand. The stream goes to recycled, not to free, so it
// is handed out again only after requestDecodedStream has picked it up.
template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::releaseStream(Engine* engine, Record const* record)
{
    engine->inUse.remove(record->impl);
    engine->recycled.insert(record->impl);
    updateEngine(engine);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::destroyEngine(Engine* engine)
{
    // isLive relies on this map, so the entry goes before the memory does. Callers destroy only
    // engines whose source is already null.
    this->engineToSource.remove(engine);
    delete engine;
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::setDecodingCover(StreamPtr const& stream,
                                                                                     unsigned width, unsigned height)
{
    // Resolved at compile time, so the audio stream type needs no such method and the call does
    // nothing for it.
    if constexpr (std::is_same_v<IStreamT, Zanvel::Proc::IStreamVideo>)
        stream->SetDecodingCover(width, height);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
bool Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::displace(Engine* engine, Record const* taker,
                                                                             StreamPtr const& stream)
{
    bool displaced = false;
    QSet<Record const*> const served = engine->served;
    for (Record const* other : served)
    {
        if (other == taker || other->impl != stream || !other->isAvailable || !engine->served.contains(other))
            continue;
        RecordChain chain(*this, other);
        // Only the availability is withdrawn. The old pointer stays in the record, so code that
        // reads it has to check isAvailable first.
        chain->isAvailable = false;
        displaced = true;
    }
    return displaced;
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
void Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::giveUp(Engine* engine)
{
    QSet<Record const*> const served = engine->served;
    for (Record const* record : served)
    {
        if (!isLive(engine))
            return;
        if (record->isAvailable || !engine->served.contains(record))
            continue;
        RecordChain chain(*this, record);
        // A displaced record may still carry the pointer to its former stream; clearing it tells a
        // record that was given up from one that is just waiting.
        chain->impl = nullptr;
        chain->isAvailable = false;
    }
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
bool Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::isLive(Engine* engine) const
{
    // Only compares the pointer and does not read through it, so it can be asked about an engine
    // that was already deleted.
    return this->engineToSource.contains(engine);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
bool Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::isGivenUp(Engine const* engine) const
{
    return engine->failedDecodes >= maxDecodeAttempts;
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
bool Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::holdsStream(Engine const* engine,
                                                                                Record const* record)
{
    // The availability test matters for a displaced record that has since become a reader: it
    // still points to a stream in inUse, but another record reads from it, and releasing it would
    // take that stream away from its reader.
    return record->impl && record->isUsing && record->isAvailable && engine->inUse.contains(record->impl);
}

template <class T, class IStreamT, class Decoder, bool withPreviews>
auto Controller::StreamProvider<T, IStreamT, Decoder, withPreviews>::freeStream(Engine const* engine,
                                                                               StreamPtr const& preferred) -> StreamPtr
{
    if (preferred && engine->free.contains(preferred))
        return preferred;
    return engine->free.isEmpty() ? StreamPtr() : *engine->free.begin();
}

// The member definitions are in this source file, so each combination used elsewhere has to be
// instantiated here; a new one without such a line fails to link.
template class Controller::StreamProvider<Video, Zanvel::Proc::IStreamVideo, VideoDecoder, true>;
template class Controller::StreamProvider<Audio, Zanvel::Proc::IStreamAudio, AudioDecoder, false>;

} // namespace Media
