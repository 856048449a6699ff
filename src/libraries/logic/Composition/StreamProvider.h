#pragma once

#include "Composition/EngineAudio.h"
#include "Composition/EngineVideo.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/Slave.h"

#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Media/Source.h"
#include "Stream/View.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Util/Scheduler.h"

#include <boost/intrusive_ptr.hpp>

#include <QMap>
#include <QSet>

#include <utility>

namespace Composition {

// Answers the stream requests for the outputs of compositions. A consumer adds a stream
// record whose source is an output format record of a composition; the provider takes it
// over, builds one engine for it and publishes the assembled stream in it. For every range
// with a clip source the provider requests the decoded track stream in a record of its own (a
// slave) and places the clip stream prepared from it on the engine's maps.
//
// Hand-shake with the consumer of an output record:
//   - any change that concerns the composition makes the record unavailable at once;
//   - the consumer then releases the stream (isUsing false); while it keeps using it, the
//     engine is never rebuilt under it;
//   - the rebuild publishes the new stream as available with the next version; the consumer
//     takes it and marks its use (isUsing true).
// A build that cannot be completed (an exception, or a clip stream that could not be
// prepared) publishes its failure: the record loses its stream and stays unavailable until
// the engine is scheduled again.
//
// A playback output (video not for an export, and the composition's own audio, which its player
// plays; an export adds an audio output of its own) waits at its first build only for the
// first few slaves from the composition's play head, and at later builds for none: the build
// publishes the stream with a pending piece for each slave still without a decoded stream,
// and each decoded stream that comes fills its piece's clip stream in without a rebuild,
// also one that comes inside its request. Its slaves are requested a few at a time, those
// whose pieces the reader wants first, then on from there in start order, so that the
// decoders open where the play head is, and those further on than urgentAheadMs are decoded in
// the background, though not while the consumer plays (isPlaying): those wait until it stops,
// and so do the previews of its slaves.
// Still pictures are decoded only as large as the output. An export's video (a video output
// for export) is built the same way from the composition's start, with its slaves asked for a
// few more at a time, all urgent, at full size; its pending pieces keep their reader waiting
// until their clip streams come, so that it never shows a stand-in, or until the consumer
// stops using the stream, which ends them. Every other output (an export's audio) waits for
// every slave as above.
//
// An export asks for no previews. While an export's engine is there, the playback outputs ask
// for no slave in the background and no engine makes a preview, so that the export keeps the
// processors; both resume once the export's output is withdrawn (its engine, detached, is no
// export's any more) or its engine goes.
//
// Engines are rebuilt only from updateDirty, at most once per 10 ms however many changes
// scheduled them, and previews are produced one per engine per 10 ms. GUI thread only; the
// media core reads the published streams on its own threads, so every rebuild runs between
// the engine's lock and unlock.
//
// Instantiated for video (Media::Video, IStreamVideo, EngineVideo) and audio (Media::Audio,
// IStreamAudio, EngineAudio). The most derived class supplies the agent and the per-kind steps.
template <class T, class IStreamT, class Engine>
class StreamProvider
    : public Stream::View<T, IStreamT>
    , public Connection::View<Range, Media::Source<T>>
    , public Connection::View<Range, Transition::Object>
    , public Connection::View<Range, Overlay::Preset>
{
public:
    using StreamObject = Stream::Object<T, IStreamT>;
    using SlaveType = Slave<T, IStreamT>;
    using Source = Media::Source<T>;
    using StreamPointer = boost::intrusive_ptr<IStreamT>;

    static int constexpr schedulingDelayMs = 10;
    // The longest a playback reader waits after a seek for a pending piece's clip stream.
    static int constexpr pendingPieceWaitMs = 500;
    // How many slaves, from the start, a playback output's first build waits for.
    static int constexpr firstSlaveCount = 8;
    // Unanswered slave requests of a playback output at a time, besides those its reader wants:
    // few, so that the decoders leave processor time to the play.
    static int constexpr unansweredRequestLimit = 2;
    // Those of an export: enough to keep ahead of its reader, which reads faster than a play.
    static int constexpr exportRequestLimit = 8;
    // How far past its reader a playback output's slaves are urgent: their decoders go before
    // other work, and those further on are decoded in the background, for their previews.
    static long long constexpr urgentAheadMs = 3000;

    ~StreamProvider() override;

    StreamProvider(StreamProvider const&) = delete;
    StreamProvider& operator=(StreamProvider const&) = delete;

    // Declares the sources of the composition's ranges that are new and withdraws those of
    // the ranges it no longer lists, then schedules every engine of the composition.
    void syncProvidedStreams(Object const* composition);
    // Withdraws one output of the composition: its records lose their source, and their
    // engines are destroyed (or, while in use, detached until the consumer removes the record).
    void stopProvidingStreams(T const* output, Object const* composition);

    Zanvel::Util::Scheduler<StreamProvider> updateScheduler;
    Zanvel::Util::Scheduler<StreamProvider> previewScheduler;
    // Looks for pieces that readers want while playback outputs have unrequested slaves.
    Zanvel::Util::Scheduler<StreamProvider> requestScheduler;
    // Every output served, with its composition; entered by the controller before the first
    // sync of the composition.
    QMap<T const*, Object const*> outputs;
    // Per composition, exactly the ranges declared as sources in the three connection views.
    QMap<Object const*, QSet<Range const*>> knownRanges;
    QMap<Range const*, Source const*> sources;
    QMap<Range const*, Transition::Object const*> transitions;
    QMap<Range const*, Overlay::Preset const*> overlays;
    // One engine per output record; created and deleted here.
    QMap<StreamObject const*, Engine*> engines;
    // Every slave record with the engine that requested it.
    QMap<StreamObject const*, Engine*> slaveStreams;
    // Ranges whose preview image has been produced.
    QSet<Range const*> previewedRanges;

protected:
    using StreamView = Stream::View<T, IStreamT>;
    using SourceLinks = Connection::View<Range, Source>;
    using TransitionLinks = Connection::View<Range, Transition::Object>;
    using PresetLinks = Connection::View<Range, Overlay::Preset>;

    StreamProvider();

    // The clip stream of one slave, built from its decoded stream; null when none could be
    // built. Called only when every slave record of the engine is available.
    virtual StreamPointer prepareStream(SlaveType const& slave, Engine* engine) = 0;
    // Produces the preview of the slave's range; true when one was produced now.
    virtual bool generatePreview(SlaveType const& slave, Engine* engine) = 0;

    void connectionAdded(Range const* range, Source const* source) override;
    void connectionRemoved(Range const* range, Source const* source) override;
    void connectionAdded(Range const* range, Transition::Object const* transition) override;
    void connectionRemoved(Range const* range, Transition::Object const* transition) override;
    void connectionAdded(Range const* range, Overlay::Preset const* preset) override;
    void connectionRemoved(Range const* range, Overlay::Preset const* preset) override;

    // The steps after the slaves are placed, in this order, before the engine's fixup.
    virtual void fillSettings(Engine* engine) = 0;
    virtual void fillHoles(Engine* engine) = 0;
    virtual void fillTransitions(Engine* engine) = 0;

    using StreamView::changed;
    // Observer side: the slave records.
    void changed(StreamObject const* record, StreamObject const* old, StreamObject const* now) override;
    // Owner side: the output records.
    void addRequested(StreamObject* record) override;
    void changeRequested(StreamObject* record, StreamObject* value) override;
    void removeRequested(StreamObject* record) override;

    void scheduleEngine(Engine* engine);
    void updateDirty();
    void updateEngine(Engine* engine);
    void syncSlaves(Engine* engine);
    // Places the clip stream of every slave on the map of its level; a slave whose stream
    // could not be prepared stays off the maps (the engine then reports itself incomplete).
    // A playback output places a pending piece for each slave not yet ready.
    void fillStreams(Engine* engine);
    void updatePreviews();
    void updatePreview(Engine* engine);
    void detachEngine(Engine* engine);
    void destroyEngine(Engine* engine);

private:
    enum class Build
    {
        Waiting, // a slave's decoded stream has not arrived yet
        Failed,  // the stream could not be completed
        Done,
    };

    using RecordChain = typename Message::View<StreamObject>::SetterChain;

    // Set while requestNextSlaves issues requests, whose answers may come at once.
    bool issuingRequests = false;

    // Callbacks and messages may remove records and destroy engines while an operation runs,
    // so every walk over the engines looks each one up again before it uses it.
    template <class Action>
    void forEachEngine(Action action);
    bool isLive(Engine* engine, StreamObject const* record) const;
    void scheduleEnginesOf(Object const* composition);
    // The engines of every composition that declared the range; read without touching the
    // range, which may already be freed when it is withdrawn.
    void scheduleEnginesListing(Range const* range);

    void declareSources(QSet<Range const*> const& added, QSet<Range const*> const& withdrawn);
    template <class Links>
    void declareIn(Links& links, QSet<Range const*> const& added, QSet<Range const*> const& withdrawn);

    Engine* createEngine(StreamObject* record);
    // Runs under the engine's lock.
    Build assemble(Engine* engine);
    // Every slave has its decoded stream; for a playback output, the first firstSlaveCount in
    // start order from its requestFrom (all when there are fewer), and none once a build was
    // published.
    bool slavesReady(Engine const* engine) const;
    // Where the piece at the composition's play head starts (ms; 0 without a play head): a
    // playback output's reader starts there.
    static long long playHeadPieceStart(Engine const* engine);
    static bool isReady(SlaveType const& slave);
    // A playback output or an export's output: built before its slaves are ready, and asking
    // for them a few at a time.
    static bool defersSlaves(Engine const* engine);
    static bool isExport(Engine const* engine);
    bool exportServed() const;
    // After the last export's engine went: the background requests and previews held for it.
    void resumeHeldWork();
    // The size a still picture's decoded stream must cover: a playback output shows it at most
    // at the output's size, so it may be decoded smaller (0 x 0, full size, for the others).
    static std::pair<unsigned, unsigned> decodingCover(Engine const* engine);
    StreamPointer createPendingPiece(SlaveType const& slave, Engine* engine);
    // Builds the clip stream of a slave whose decoded stream came into its pending piece;
    // false when no piece waited for it or no clip stream could be built.
    bool fillPendingPiece(Engine* engine, StreamObject const* record);
    void requestNextSlaves(Engine* engine);
    // Until a playback output is first published, every slave it asks for; then those whose
    // pieces its reader reaches within urgentAheadMs of the later of the play head and the
    // latest wanted piece.
    static bool isUrgent(Engine const* engine, SlaveType const& slave);
    // The later of the play head and the latest wanted piece (ms).
    static long long readerPosition(Engine const* engine);
    // Whether anything that decides the next requests changed since the last were chosen: a
    // piece became wanted, the reader moved back or brought unrequested slaves within
    // urgentAheadMs, or a look is due; always before the first publication. Nothing else
    // changes them between two answers, which look again at once.
    static bool mayRequestMore(Engine* engine);
    void requestWantedSlaves();
    void issueRequest(StreamObject* record);
    // A slave stands for a range that its composition still lists; a range that left the
    // composition may be freed before the next sync withdraws it.
    bool isListed(Engine const* engine, SlaveType const& slave) const;
    void requestSlave(Engine* engine, Range const* range, Source const* source);
    void releaseSlave(Engine* engine, StreamObject* record);
    void releaseSlaves(Engine* engine);
    void markSlavesInUse(Engine* engine);
    // Wakes a reader waiting for a piece that is no longer filled in: the reader holds the
    // engine's lock, which the release of the slaves takes.
    void endPendingPieces(Engine* engine);
    // Empties the engine's placements under its lock, then deletes it.
    void deleteEngine(Engine* engine);

    void publish(Engine* engine, StreamPointer const& stream);
    void publishFailure(StreamObject const* record);
    void makeUnavailable(StreamObject const* record);
    // The consumer may only set what it owns in its record; the rest stays the provider's.
    static void keepProviderFields(StreamObject const& record, StreamObject& requested);
};

extern template class StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo, EngineVideo>;
extern template class StreamProvider<Media::Audio, Zanvel::Proc::IStreamAudio, EngineAudio>;

} // namespace Composition
