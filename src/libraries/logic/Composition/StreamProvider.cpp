/*
 * Keeps an engine for a requested record of a composition output and rebuilds it when what it
 * shows changes. A change marks the engine dirty and withdraws its stream; updateEngine later
 * syncs the slaves, lays their streams on the maps and publishes the result. An output that defers
 * its slaves gets pending pieces in place of streams still to come, and changed() fills them in.
 * Sending a record change or a request can run code that removes a record and deletes its engine,
 * so engines and records are looked up again afterwards.
 */
#include "Composition/StreamProvider.h"

#include "Composition/AssemblyTimes.h"
#include "Composition/SlaveRequestOrder.h"

#include "Zanvel/Exception.h"
#include "Zanvel/Util/ScopedFunctionCall.h"

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Composition {

namespace {

// Whether the record's still pictures, decoded to cover its cover size (0 x 0: full size),
// cover `needed` (0 x 0: full size).
template <class Record>
bool covers(Record const& record, std::pair<unsigned, unsigned> const& needed)
{
    bool const fullSize = record.coverWidth == 0 && record.coverHeight == 0;
    bool const fullNeeded = needed.first == 0 && needed.second == 0;
    // Full size covers every need, and only full size covers a need for full size. Otherwise both
    // sides must reach: a record decoded for 640 x 360 serves 320 x 180, but not 640 x 480.
    return fullSize || (!fullNeeded && record.coverWidth >= needed.first && record.coverHeight >= needed.second);
}

} // namespace

template <class T, class IStreamT, class Engine>
StreamProvider<T, IStreamT, Engine>::StreamProvider()
    : updateScheduler(this, &StreamProvider::updateDirty, schedulingDelayMs)
    , previewScheduler(this, &StreamProvider::updatePreviews, schedulingDelayMs)
    , requestScheduler(this, &StreamProvider::requestWantedSlaves, schedulingDelayMs)
{
    StreamView::owner.adder.subscribe(nullptr);
}

// Engines still registered at the end of the run give their slave records back to their
// owners; the consumers' records are left as they are.
template <class T, class IStreamT, class Engine>
StreamProvider<T, IStreamT, Engine>::~StreamProvider()
{
    for (Engine* engine : engines.values())
    {
        // The pieces are ended before the slaves are released, because releasing a slave drops its
        // piece from pendingPieces and it could no longer be reached to end it.
        endPendingPieces(engine);
        releaseSlaves(engine);
        deleteEngine(engine);
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::syncProvidedStreams(Object const* composition)
{
    if (composition == nullptr)
        return;
    // Holds the ranges already declared as link sources, and is empty for a composition seen for
    // the first time. Only the difference to the present list is declared below.
    QSet<Range const*>& known = knownRanges[composition];
    QSet<Range const*> added;
    int stillListed = 0;
    for (Range const* range : composition->ranges)
    {
        if (range == nullptr || range == composition->range)
            continue;
        // A new range of zero length is not declared until it gains a length. A known one stays
        // declared even when it shrinks to nothing, since only leaving the composition withdraws
        // it.
        if (known.contains(range))
            ++stillListed;
        else if (range->from != range->to)
            added.insert(range);
    }
    // Only when the composition lists fewer of the known ranges than there are has one left.
    QSet<Range const*> withdrawn;
    if (stillListed != known.size())
    {
        for (Range const* range : qAsConst(known))
        {
            if (composition->ranges.count(range) == 0)
                withdrawn.insert(range);
        }
    }
    for (Range const* range : qAsConst(withdrawn))
        known.remove(range);
    for (Range const* range : qAsConst(added))
        known.insert(range);
    // The known ranges must be up to date before this call: a connection reported during the
    // declaration finds its engines through knownRanges.
    if (!added.isEmpty() || !withdrawn.isEmpty())
        declareSources(added, withdrawn);
    // Done even when no range came or went, so that a range that was moved or put on another level
    // is also placed anew.
    scheduleEnginesOf(composition);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::stopProvidingStreams(T const* output, Object const* composition)
{
    // An export's output is withdrawn once it has ended; its engine, detached, is none any more.
    bool const exporting = exportServed();
    forEachEngine([this, output](Engine* engine) {
        StreamObject const* const record = engine->stream;
        if (record->source != output)
            return;
        {
            // The inner scope ends the chain before isLive is asked, as the consumer may answer
            // the change by removing its record.
            RecordChain chain(*this, record);
            chain->source = nullptr;
        }
        if (!isLive(engine, record))
            return;
        // A record still in use keeps its engine, detached, so that the slaves behind the stream
        // being read stay alive. The engine then goes when the record is removed.
        if (record->isUsing)
            detachEngine(engine);
        else
            destroyEngine(engine);
    });
    // destroyEngine does not see the end of this export: the record's source is already null
    // there, so its engine no longer counts as one. The comparison with the state before the walk
    // finds it here.
    if (exporting && !exportServed())
        resumeHeldWork();
    outputs.remove(output);
    // The links are withdrawn only with the composition's last output, as its other outputs still
    // build from them. take() also clears the known ranges, so a further call does not withdraw
    // them twice.
    if (outputs.values().contains(composition) || !knownRanges.contains(composition))
        return;
    declareSources({}, knownRanges.take(composition));
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::connectionAdded(Range const* range, Source const* source)
{
    sources.insert(range, source);
    scheduleEnginesListing(range);
}

// Only the engines that held a slave for the range need a rebuild.
template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::connectionRemoved(Range const* range, Source const* source)
{
    // A replacement reports the new connection before the old one's removal.
    if (sources.value(range) == source)
        sources.remove(range);
    // Without this mark a source connected to the range later gets a preview of its own.
    previewedRanges.remove(range);
    QList<Engine*> affected;
    for (Engine* engine : engines)
    {
        bool had = false;
        for (SlaveType& slave : engine->slaves)
        {
            if (slave.range != range)
                continue;
            // Without a range the slave fails isListed, so the next syncSlaves releases it. If a
            // replacement source is already entered for the range, the same pass requests a new
            // slave from it.
            slave.range = nullptr;
            had = true;
        }
        if (had)
            affected.append(engine);
    }
    for (Engine* engine : affected)
    {
        if (isLive(engine, engine->stream))
            scheduleEngine(engine);
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::connectionAdded(Range const* range, Transition::Object const* transition)
{
    transitions.insert(range, transition);
    scheduleEnginesListing(range);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::connectionRemoved(Range const* range, Transition::Object const* transition)
{
    if (transitions.value(range) == transition)
        transitions.remove(range);
    scheduleEnginesListing(range);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::connectionAdded(Range const* range, Overlay::Preset const* preset)
{
    overlays.insert(range, preset);
    scheduleEnginesListing(range);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::connectionRemoved(Range const* range, Overlay::Preset const* preset)
{
    if (overlays.value(range) == preset)
        overlays.remove(range);
    scheduleEnginesListing(range);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::changed(StreamObject const* record, StreamObject const* old,
                                                  StreamObject const* now)
{
    // Finds slave records only. A consumer's own record is not in slaveStreams, and its changes
    // are passed over.
    Engine* const engine = slaveStreams.value(record);
    if (engine == nullptr)
        return;
    if (old->impl == nullptr && now->impl != nullptr)
    {
        // When the piece on the map can take the stream, the output goes on without a rebuild.
        // Otherwise the engine is scheduled, which also makes an available output unavailable.
        if (!fillPendingPiece(engine, record))
            scheduleEngine(engine);
        // Scheduling may have sent a change, after which the slave and its engine can be gone. The
        // lookup is repeated before the engine is touched.
        if (slaveStreams.value(record) == engine)
            requestNextSlaves(engine);
    }
    if (now->preview != nullptr && now->preview != old->preview && slaveStreams.value(record) == engine)
    {
        engine->previewDirty = true;
        previewScheduler.schedule();
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::addRequested(StreamObject* record)
{
    // Only records for the outputs of a composition provided here are taken.
    if (!outputs.contains(record->source))
        return;
    Object const* const composition = outputs.value(record->source);
    StreamView::addRequested(record);
    // The consumer may have removed the record again on hearing that it was taken.
    if (!this->streamIsOwned(record))
        return;
    Engine* const engine = createEngine(record);
    if (engine == nullptr)
        return;
    engines.insert(record, engine);
    engine->composition = composition;
    scheduleEngine(engine);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::changeRequested(StreamObject* record, StreamObject* value)
{
    if (Engine* const engine = engines.value(record))
    {
        if (!record->isUsing && value->isUsing)
            markSlavesInUse(engine);
        // An export's reader may wait for a piece whose clip stream only this thread can fill in,
        // while the consumer waits for the reader to end.
        if (record->isUsing && !value->isUsing && isExport(engine))
            endPendingPieces(engine);
        // The streams and previews left while the consumer played are asked for and made now.
        if (record->isPlaying && !value->isPlaying && !engine->unrequested.isEmpty())
        {
            // mayRequestMore turns an engine away whose reader has neither moved nor wanted a
            // piece. This flag lets it through once, even with the play head standing still.
            engine->lookDue = true;
            requestScheduler.schedule();
        }
        // updatePreviews passes over the engine of a playing consumer without scheduling another
        // round, so the stop has to do it.
        if (record->isPlaying && !value->isPlaying && engine->previewDirty)
            previewScheduler.schedule();
        // updateEngine leaves an engine alone while its stream is in use and keeps it dirty. The
        // consumer letting go is the moment to catch up on that build.
        if (isLive(engine, record) && engine->dirty && record->isUsing && !value->isUsing)
        {
            scheduleEngine(engine);
            if (isLive(engine, record) && engine->previewDirty)
                previewScheduler.schedule();
        }
    }
    if (!this->streamIsOwned(record))
        return;
    // scheduleEngine may just have made the record unavailable, while the consumer's value was
    // filled in before that. Copying the provider's fields over keeps the older value from undoing
    // the change.
    keepProviderFields(*record, *value);
    StreamView::changeRequested(record, value);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::removeRequested(StreamObject* record)
{
    // take() removes the engine from the map first, so code that runs during its destruction no
    // longer finds it.
    if (Engine* const engine = engines.take(record))
    {
        // With the record out of use, detachEngine ends the pending pieces and releases the slaves
        // instead of keeping them for a reader.
        record->isUsing = false;
        destroyEngine(engine);
    }
    StreamView::removeRequested(record);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::scheduleEngine(Engine* engine)
{
    // Set before the change goes out, because the consumer may let go of the stream in answer, and
    // changeRequested then looks at this flag. The engine may be gone once makeUnavailable
    // returns, so nothing below it touches the engine.
    engine->dirty = true;
    StreamObject const* const record = engine->stream;
    if (record->isAvailable)
        makeUnavailable(record);
    updateScheduler.schedule();
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::updateDirty()
{
    forEachEngine([this](Engine* engine) {
        if (engine->dirty)
            updateEngine(engine);
    });
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::updateEngine(Engine* engine)
{
    if (engine->composition == nullptr)
        return;
    StreamObject const* const record = engine->stream;
    if (record->isUsing)
    {
        // The maps must not change under a consumer that is still reading. It is only told that
        // the stream is no longer available, and the engine stays dirty until changeRequested sees
        // the release and schedules it again.
        if (record->isAvailable)
            makeUnavailable(record);
        return;
    }

    Build build = Build::Failed;
    StreamPointer stream;
    try
    {
        {
            Zanvel::Util::ScopedFunctionCall const lock([engine] { engine->lock(); }, [engine] { engine->unlock(); },
                                                        true);
            build = assemble(engine);
        }
        // The audio engine mixes its output anew, after the maps are unlocked.
        if (build == Build::Done)
            stream = engine->impl();
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << this->name << ": the composition stream could not be built: " << Zanvel::DiagnosticText(error);
        build = Build::Failed;
    }
    catch (...)
    {
        LOG(ERROR) << this->name << ": the composition stream could not be built: unknown exception";
        build = Build::Failed;
    }
    // Requests answered during the build may have removed the record.
    if (!isLive(engine, record))
        return;

    switch (build)
    {
    // The engine stays dirty. When a missing stream arrives, changed() finds no pending piece for
    // it, as assemble has dropped them, and schedules the next attempt.
    case Build::Waiting:
        if (record->isAvailable)
            makeUnavailable(record);
        return;
    case Build::Failed:
        publishFailure(record);
        return;
    case Build::Done:
        // A null stream, or one of no duration, as an empty composition may give, is not
        // published, and the engine stays dirty.
        if (stream != nullptr && stream->GetDuration() != 0)
            publish(engine, stream);
        if (isLive(engine, record) && !engine->unrequested.isEmpty())
        {
            requestNextSlaves(engine);
            requestScheduler.schedule();
        }
        return;
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::syncSlaves(Engine* engine)
{
    // The map is keyed by start and a range may have moved since, so it is built anew and each
    // kept slave is entered under its present start. A kept slave retains its record, and with it
    // the stream already received.
    auto const previous = engine->slaves;
    engine->slaves.clear();
    // Looked up for every range of the composition: a set, not a walk of the slaves each time.
    QSet<Range const*> served;
    std::pair<unsigned, unsigned> const cover = decodingCover(engine);
    for (SlaveType const& slave : previous)
    {
        // A slave whose pictures no longer cover what the output needs is asked for again.
        if (isListed(engine, slave) && covers(*slave.stream, cover))
        {
            engine->slaves.insert(slave.range->from, slave);
            served.insert(slave.range);
        }
        else
        {
            releaseSlave(engine, slave.stream);
        }
    }
    Object const* const composition = engine->composition;
    for (Range const* range : composition->ranges)
    {
        Source const* const source = sources.value(range);
        if (range == nullptr || range == composition->range || source == nullptr || served.contains(range))
            continue;
        served.insert(range);
        requestSlave(engine, range, source);
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::fillStreams(Engine* engine)
{
    engine->mappedSlaves.clear();
    engine->pendingPieces.clear();
    for (SlaveType const& slave : engine->slaves)
    {
        // A ready slave gets its real stream, and a missing one of a deferring engine gets a
        // pending piece to be filled later. An engine that does not defer comes this far only once
        // slavesReady has found all its slaves ready.
        StreamPointer const stream =
            isReady(slave) || !defersSlaves(engine) ? prepareStream(slave, engine) : createPendingPiece(slave, engine);
        // The slave is left without a placement, which makes isComplete fail, so that assemble
        // reports a failed build rather than one with a gap.
        if (stream == nullptr)
            continue;
        auto const placement = engine->level2map(slave.range->level)->PlaceStream(stream);
        engine->mappedSlaves.insert(slave.stream, placement);
        // From milliseconds to microseconds: a range from 2500 is placed at 2500000.
        placement->SetStart(slave.range->from * 1000);
        placement->SetZValue(slave.range->zValue);
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::updatePreviews()
{
    // The previews of a playing consumer's slaves wait until it stops, and all wait for an export.
    if (exportServed())
        return;
    forEachEngine([this](Engine* engine) {
        if (engine->previewDirty && !engine->stream->isPlaying)
            updatePreview(engine);
    });
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::updatePreview(Engine* engine)
{
    if (engine->composition == nullptr)
        return;
    // A copy of the map shares its nodes until either side changes, unlike a list of its values,
    // which a long composition would allocate anew for every preview.
    auto const slaves = engine->slaves;
    for (SlaveType const& slave : slaves)
    {
        if (slave.stream->preview == nullptr || !isListed(engine, slave) || !sources.contains(slave.range)
            || previewedRanges.contains(slave.range))
            continue;
        // The walk stops at the first slave for which this returns true and leaves the rest to
        // another scheduled round, so that a long composition does not hold up the thread. The
        // dirty mark falls only after a full walk in which no call returned true.
        if (generatePreview(slave, engine))
        {
            engine->previewDirty = true;
            previewScheduler.schedule();
            return;
        }
    }
    engine->previewDirty = false;
}

// The engine is never updated again. While the consumer uses the stream, the slaves stay
// until the engine is destroyed.
template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::detachEngine(Engine* engine)
{
    // Without a composition the engine is turned away by updateEngine and updatePreview, and none
    // of its slaves counts as listed any more.
    engine->composition = nullptr;
    StreamObject const* const record = engine->stream;
    if (!record->isUsing)
    {
        endPendingPieces(engine);
        releaseSlaves(engine);
    }
    else if (record->isAvailable)
        makeUnavailable(record);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::destroyEngine(Engine* engine)
{
    StreamObject const* const record = engine->stream;
    bool const exporting = exportServed();
    detachEngine(engine);
    // removeRequested has already taken the engine off the map, so only an entry that still names
    // this engine is removed.
    if (engines.value(record) == engine)
        engines.remove(record);
    deleteEngine(engine);
    if (exporting && !exportServed())
        resumeHeldWork();
}

template <class T, class IStreamT, class Engine>
template <class Action>
void StreamProvider<T, IStreamT, Engine>::forEachEngine(Action action)
{
    // The keys are a copy, and each engine is looked up again just before its turn. An action may
    // therefore destroy engines, its own included, without upsetting the walk.
    for (StreamObject const* record : engines.keys())
    {
        if (Engine* const engine = engines.value(record))
            action(engine);
    }
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::isLive(Engine* engine, StreamObject const* record) const
{
    return engines.value(record) == engine;
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::scheduleEnginesOf(Object const* composition)
{
    forEachEngine([this, composition](Engine* engine) {
        if (engine->composition == composition)
            scheduleEngine(engine);
    });
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::scheduleEnginesListing(Range const* range)
{
    forEachEngine([this, range](Engine* engine) {
        if (engine->composition != nullptr && knownRanges.value(engine->composition).contains(range))
            scheduleEngine(engine);
    });
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::declareSources(QSet<Range const*> const& added,
                                                         QSet<Range const*> const& withdrawn)
{
    // What will be connected to a range is not known yet, so each range is declared for all three
    // kinds of link: clip source, transition and overlay preset.
    declareIn<SourceLinks>(*this, added, withdrawn);
    declareIn<TransitionLinks>(*this, added, withdrawn);
    declareIn<PresetLinks>(*this, added, withdrawn);
}

template <class T, class IStreamT, class Engine>
template <class Links>
void StreamProvider<T, IStreamT, Engine>::declareIn(Links& links, QSet<Range const*> const& added,
                                                    QSet<Range const*> const& withdrawn)
{
    typename Links::Chain chain = links.change();
    for (Range const* range : added)
        chain->addSource(range);
    for (Range const* range : withdrawn)
        chain->removeSource(range);
}

template <class T, class IStreamT, class Engine>
Engine* StreamProvider<T, IStreamT, Engine>::createEngine(StreamObject* record)
{
    try
    {
        return new Engine(record);
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << this->name << ": no engine for a composition stream: " << Zanvel::DiagnosticText(error);
        return nullptr;
    }
}

template <class T, class IStreamT, class Engine>
typename StreamProvider<T, IStreamT, Engine>::Build StreamProvider<T, IStreamT, Engine>::assemble(Engine* engine)
{
    syncSlaves(engine);
    if (defersSlaves(engine))
    {
        // Pieces of the previous build must be gone before requests go out. Otherwise a stream
        // that comes at once would be put into an old piece; now fillStreams finds the slave ready
        // and places its stream directly.
        engine->pendingPieces.clear();
        // Until its reader wants a piece, the pieces from the play head on are asked for first;
        // an export reads from the start.
        if (!engine->published)
            engine->requestFrom = isExport(engine) ? 0 : playHeadPieceStart(engine);
        requestNextSlaves(engine);
    }
    if (!slavesReady(engine))
        return Build::Waiting;
    fillStreams(engine);
    if (!engine->isComplete())
    {
        LOG(ERROR) << this->name << ": the composition stream is incomplete: a clip stream could not be prepared";
        return Build::Failed;
    }
    fillHoles(engine);
    fillTransitions(engine);
    fillSettings(engine);
    engine->fixup();
    return Build::Done;
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::slavesReady(Engine const* engine) const
{
    bool const deferred = defersSlaves(engine);
    if (deferred && engine->published)
        return true;
    // An output that does not defer needs every slave. A deferring one waits only before its first
    // publication, for a few pieces from requestFrom on: if the count were 2 and requestFrom 4000,
    // of pieces at 0, 4000, 6000 and 9000 those at 4000 and 6000 would have to be ready. With
    // fewer pieces than the count, or none, the walk simply ends with true.
    int needed = firstSlaveCount;
    for (SlaveType const& slave : engine->slaves)
    {
        if (deferred && slave.range != nullptr && slave.range->from < engine->requestFrom)
            continue;
        if (!isReady(slave))
            return false;
        if (deferred && --needed == 0)
            return true;
    }
    return true;
}

template <class T, class IStreamT, class Engine>
long long StreamProvider<T, IStreamT, Engine>::playHeadPieceStart(Engine const* engine)
{
    Marker const* const playHead = engine->composition != nullptr ? engine->composition->marker : nullptr;
    long long start = 0;
    if (playHead == nullptr)
        return start;
    // The slaves come in start order, so the last start before the play head wins. With pieces
    // from 0, 2000 and 5000, a play head at 5000 gives 2000 and one at 5001 gives 5000.
    for (SlaveType const& slave : engine->slaves)
    {
        if (slave.range == nullptr)
            continue;
        // A play head on a cut shows the frame that ends the piece before it too.
        if (slave.range->from >= playHead->position)
            break;
        start = slave.range->from;
    }
    return start;
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::isReady(SlaveType const& slave)
{
    // A record whose source was taken away does not count as ready, even while it is still marked
    // available.
    return slave.stream->source != nullptr && slave.stream->isAvailable;
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::defersSlaves(Engine const* engine)
{
    // Video defers whenever the output names a format; audio does so only for an export or for the
    // composition's own audio output. Any other audio output is built once all its slaves are
    // there. The branch is chosen at compile time because the audio comparison does not compile
    // for the video form.
    if constexpr (std::is_same_v<T, Media::Video>)
    {
        return engine->outputFormat() != nullptr;
    }
    else
    {
        Media::Audio const* const format = engine->outputFormat();
        return format != nullptr
               && (format->forExport || (engine->composition != nullptr && engine->composition->audio == format));
    }
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::isExport(Engine const* engine)
{
    T const* const format = engine->outputFormat();
    return format != nullptr && format->forExport;
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::exportServed() const
{
    return std::any_of(engines.cbegin(), engines.cend(), [](Engine const* engine) { return isExport(engine); });
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::resumeHeldWork()
{
    // While the export was served, updatePreviews returned without scheduling another round, so
    // engines with previews still to make must be scheduled here.
    forEachEngine([this](Engine* engine) {
        if (!engine->unrequested.isEmpty())
        {
            engine->lookDue = true;
            requestScheduler.schedule();
        }
        if (engine->previewDirty)
            previewScheduler.schedule();
    });
}

template <class T, class IStreamT, class Engine>
std::pair<unsigned, unsigned> StreamProvider<T, IStreamT, Engine>::decodingCover(Engine const* engine)
{
    if constexpr (std::is_same_v<T, Media::Video>)
    {
        // Still pictures for a video output that is watched need only cover that output's size.
        // Exports, audio and outputs without a format get 0 x 0, which stands for full size. A
        // negative side is raised to 0 first, as the cast would turn it into a huge number.
        if (defersSlaves(engine) && !isExport(engine))
        {
            Media::Video const* const format = engine->outputFormat();
            return {static_cast<unsigned>(std::max(0, format->width)), static_cast<unsigned>(std::max(0, format->height))};
        }
    }
    return {0, 0};
}

template <class T, class IStreamT, class Engine>
auto StreamProvider<T, IStreamT, Engine>::createPendingPiece(SlaveType const& slave, Engine* engine) -> StreamPointer
{
    // An export keeps every clip as it is: its reader waits for each clip stream.
    std::optional<std::chrono::milliseconds> const wait =
        isExport(engine) ? std::nullopt : std::optional(std::chrono::milliseconds(pendingPieceWaitMs));
    // The empty stream is as long as the range, so the piece fills its place on the map before the
    // clip arrives. The wanted flag is shared with the engine, since it is raised on the reader's
    // thread.
    boost::intrusive_ptr<PendingPiece<IStreamT>> const piece(
        new PendingPiece<IStreamT>(engine->createEmptyStream(lengthUs(*slave.range)), wait, engine->pieceWanted));
    engine->pendingPieces.insert(slave.stream, piece);
    return piece;
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::fillPendingPiece(Engine* engine, StreamObject const* record)
{
    // The piece is taken off the table first, so it is filled at most once. False means that no
    // piece could take the stream, and both callers then schedule a rebuild.
    auto const piece = engine->pendingPieces.take(record);
    if (!piece)
        return false;
    for (SlaveType const& slave : engine->slaves)
    {
        if (slave.stream != record)
            continue;
        // Since the piece was made, the range may have left the composition, or the record may
        // hold a stream without being available yet.
        if (!isListed(engine, slave) || !isReady(slave))
            return false;
        StreamPointer const stream = prepareStream(slave, engine);
        if (stream == nullptr)
            return false;
        piece->fill(stream);
        return true;
    }
    return false;
}

// Answers that come at once may ask for more while the requests are issued: those are
// issued here, round after round, rather than from inside the answer.
template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::requestNextSlaves(Engine* engine)
{
    if (issuingRequests || engine->unrequested.isEmpty())
        return;
    StreamObject const* const output = engine->stream;
    engine->lookDue = false;
    engine->lookedFrom = readerPosition(engine);
    Zanvel::Util::ScopedFunctionCall const guard([this] { issuingRequests = true; },
                                                 [this] { issuingRequests = false; }, true);
    // An answer that came at once makes room under the limit of unanswered requests, so another
    // round is tried. The loop ends with the first round in which no stream came at once.
    bool answeredAtOnce = true;
    while (answeredAtOnce)
    {
        answeredAtOnce = false;
        auto const urgent = [engine](SlaveType const& slave) { return isUrgent(engine, slave); };
        bool const background = !output->isPlaying && !exportServed();
        int const limit = isExport(engine) ? exportRequestLimit : unansweredRequestLimit;
        for (StreamObject* record : nextSlaveRequests(*engine, limit, background, urgent))
        {
            if (!isLive(engine, output))
                return;
            // The list was drawn up before the requests went out, and an earlier request may have
            // led to this record being released. Removing it from the unrequested set tells
            // whether it still waits and claims it in the same step, before the pointer is
            // followed.
            if (!engine->unrequested.remove(record))
                continue;
            issueRequest(record);
            // The record may have been released during the request, so it is looked up in
            // slaveStreams before its stream is read.
            bool const answered = slaveStreams.contains(record) && record->impl != nullptr;
            // An answer given inside the request sends no change: its piece is filled here.
            if (answered && engine->pendingPieces.contains(record) && !fillPendingPiece(engine, record))
                scheduleEngine(engine);
            answeredAtOnce = answeredAtOnce || answered;
        }
    }
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::isUrgent(Engine const* engine, SlaveType const& slave)
{
    // Before the first publication the whole build depends on the requests, and an export reads
    // every piece, so no slave may be put off.
    if (!engine->published || isExport(engine))
        return true;
    if (slave.range == nullptr)
        return false;
    long long const reader = readerPosition(engine);
    // The piece must end after the reader and start within the stretch ahead of it. If
    // urgentAheadMs were 10000 and the reader at 5000, a piece 3000-6000 and one from 14000 would
    // be urgent, but not 0-5000 or one from 15000.
    return slave.range->to > reader && slave.range->from < reader + urgentAheadMs;
}

template <class T, class IStreamT, class Engine>
long long StreamProvider<T, IStreamT, Engine>::readerPosition(Engine const* engine)
{
    // The later of the piece last wanted and the play head counts: with 8000 wanted and the play
    // head at 3000, the position is 8000. An export does not follow the play head, so only the
    // wanted piece counts there.
    Marker const* const playHead =
        engine->composition != nullptr && !isExport(engine) ? engine->composition->marker : nullptr;
    return std::max(engine->requestFrom, playHead != nullptr ? playHead->position : 0);
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::mayRequestMore(Engine* engine)
{
    // Reading and lowering the flag is one step, so a wish raised by the reader's thread in
    // between is not lost. It comes before the other conditions so that the flag is taken down
    // whichever of them decides.
    bool const wanted = engine->pieceWanted->exchange(false, std::memory_order_acq_rel);
    if (wanted || engine->lookDue || !engine->published)
        return true;
    long long const reader = readerPosition(engine);
    // A reader that jumped back may stand before slaves that the last look passed over, so the
    // stretch ahead is looked at anew.
    if (reader < engine->lookedFrom)
        return true;
    // The slaves that the reader's move brought within urgentAheadMs.
    auto const end = engine->slaves.lowerBound(reader + urgentAheadMs);
    // Only starts that have newly come within reach are walked. If urgentAheadMs were 10000, a
    // last look at 2000 and a reader now at 5000 would leave the starts from 12000 up to, but not
    // including, 15000.
    for (auto slave = engine->slaves.lowerBound(engine->lookedFrom + urgentAheadMs); slave != end; ++slave)
    {
        if (engine->unrequested.contains(slave->stream))
            return true;
    }
    return false;
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::requestWantedSlaves()
{
    forEachEngine([this](Engine* engine) {
        if (mayRequestMore(engine))
            requestNextSlaves(engine);
    });
    // The round repeats for as long as an engine has slaves left to ask for, because a wish raised
    // on the reader's thread is noticed only when mayRequestMore looks. The engines are walked
    // again since the requests above may have removed some.
    bool unrequested = false;
    forEachEngine([&unrequested](Engine* engine) { unrequested = unrequested || !engine->unrequested.isEmpty(); });
    if (unrequested)
        requestScheduler.schedule();
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::issueRequest(StreamObject* record)
{
    // A record without a track has nothing to ask for, and isReady does not count it as ready.
    if (record->source != nullptr)
        StreamView::doAdd(record, false);
}

template <class T, class IStreamT, class Engine>
bool StreamProvider<T, IStreamT, Engine>::isListed(Engine const* engine, SlaveType const& slave) const
{
    return slave.range != nullptr && engine->composition != nullptr
        && engine->composition->ranges.count(slave.range) != 0;
}

// The record is entered before it is requested: a provider that answers at once reaches
// changed() inside the request.
template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::requestSlave(Engine* engine, Range const* range, Source const* source)
{
    auto* const record = new StreamObject;
    record->source = source->source;
    record->previewTime = source->from;
    record->isUsing = true;
    record->wantsPreview = !isExport(engine);
    std::tie(record->coverWidth, record->coverHeight) = decodingCover(engine);
    slaveStreams.insert(record, engine);
    engine->slaves.insert(range->from, SlaveType{record, range});
    // A deferring engine only notes the record, and requestNextSlaves asks for it when its turn
    // comes. Otherwise the request goes out now, with the slave already entered for an answer that
    // comes at once.
    if (defersSlaves(engine))
        engine->unrequested.insert(record);
    else
        issueRequest(record);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::releaseSlave(Engine* engine, StreamObject* record)
{
    // The record leaves the tables before its removal is sent, so a change reported meanwhile
    // finds no engine to act on. engine->slaves is not touched here: both callers empty that map
    // first and walk a copy.
    slaveStreams.remove(record);
    engine->mappedSlaves.remove(record);
    engine->pendingPieces.remove(record);
    engine->unrequested.remove(record);
    if (this->streamIsObserved(record))
        StreamView::doRemove(record);
    // An owner that did not answer the removal must not leave the record behind here.
    if (this->streamIsObserved(record))
        StreamView::forget(record);
    // The subscription must end before the record is deleted, or the observer would be left with a
    // pointer to freed memory. The record was made by requestSlave and belongs to this provider.
    StreamView::observer.unsubscribe(record);
    delete record;
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::releaseSlaves(Engine* engine)
{
    auto const slaves = engine->slaves;
    engine->slaves.clear();
    for (SlaveType const& slave : slaves)
        releaseSlave(engine, slave.stream);
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::endPendingPieces(Engine* engine)
{
    // The pieces are ended but stay in the table; releaseSlave, deleteEngine or the next build
    // drops them.
    for (auto const& piece : qAsConst(engine->pendingPieces))
        piece->Terminate();
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::markSlavesInUse(Engine* engine)
{
    QList<StreamObject*> ready;
    for (SlaveType const& slave : engine->slaves)
    {
        StreamObject const* const record = slave.stream;
        if (record->impl != nullptr && record->isAvailable && !record->isUsing)
            ready.append(slave.stream);
    }
    // The records were collected beforehand because each change sent here may release slaves,
    // which would alter the map during a walk. For the same reason each record is looked up again
    // before it is followed.
    for (StreamObject* record : ready)
    {
        if (!slaveStreams.contains(record))
            continue;
        RecordChain chain(*this, record);
        chain->isUsing = true;
    }
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::deleteEngine(Engine* engine)
{
    {
        // Placements, pieces and effects are dropped under the lock, so the media core does not
        // read the maps while they are taken apart. The inner scope gives the lock back before the
        // engine that owns it is deleted.
        Zanvel::Util::ScopedFunctionCall const lock([engine] { engine->lock(); }, [engine] { engine->unlock(); }, true);
        engine->mappedSlaves.clear();
        engine->pendingPieces.clear();
        engine->extraStreams.clear();
        engine->mappedEffects.clear();
    }
    delete engine;
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::publish(Engine* engine, StreamPointer const& stream)
{
    // The engine's state is settled before the record changes, because the consumer may react from
    // inside the change and even remove the record. After the chain ends the engine must not be
    // touched without a new lookup.
    engine->dirty = false;
    engine->published = true;
    StreamObject const* const record = engine->stream;
    RecordChain chain(*this, record);
    chain->impl = stream;
    chain->version = record->version + 1;
    chain->isAvailable = true;
}

// The stream the record held may show a half-rebuilt composition: it is taken away, so that
// the consumer cannot take it up again.
template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::publishFailure(StreamObject const* record)
{
    // A record that has already lost its stream is not changed again, so one failed build after
    // another does not send the consumer repeated changes.
    if (record->impl == nullptr && !record->isAvailable)
        return;
    RecordChain chain(*this, record);
    chain->impl = nullptr;
    chain->isAvailable = false;
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::makeUnavailable(StreamObject const* record)
{
    // Only the flag falls, while the stream stays in the record. A consumer in the middle of
    // reading therefore keeps it until it lets go, unlike after publishFailure.
    RecordChain chain(*this, record);
    chain->isAvailable = false;
}

template <class T, class IStreamT, class Engine>
void StreamProvider<T, IStreamT, Engine>::keepProviderFields(StreamObject const& record, StreamObject& requested)
{
    requested.source = record.source;
    requested.impl = record.impl;
    requested.preview = record.preview;
    requested.isAvailable = record.isAvailable;
    requested.version = record.version;
}

// The member definitions are visible only here, so a provider for another kind of stream needs its
// own instantiation beside these.
template class StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo, EngineVideo>;
template class StreamProvider<Media::Audio, Zanvel::Proc::IStreamAudio, EngineAudio>;

} // namespace Composition
