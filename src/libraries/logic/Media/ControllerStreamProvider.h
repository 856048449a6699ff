#pragma once

#include "Media/AudioDecoder.h"
#include "Media/BaseProvider.h"
#include "Media/ControllerStreamEngine.h"
#include "Media/VideoDecoder.h"
#include "Stream/View.h"

#include <QMap>

#include <set>
#include <type_traits>

namespace Media {

class File;

// The stream side of the media controller for one kind of track: it answers the stream
// records whose source is a published track format, opens decoded streams of the track in
// decoder tasks, pools them so that a stream given back serves the next record without
// reopening the file, and (with previews) attaches a preview stream for the time of each record
// that wants one.
//
// A record that reads from its stream (isUsing) gets one of its own; records that only need to
// know the stream share a free one and lose it, marked unavailable, when a reader takes it.
// Unavailable records are served again as soon as a stream is free. A track whose decoders
// fail maxDecodeAttempts times in a row is given up: its waiting records are answered with a
// null stream.
template <class T, class IStreamT, class Decoder, bool withPreviews>
class Controller::StreamProvider
    : public Stream::View<T, IStreamT>
    , public BaseProvider<StreamEngine<T, IStreamT>, T, Decoder>
{
public:
    using Engine = StreamEngine<T, IStreamT>;
    using Record = Stream::Object<T, IStreamT>;
    using StreamPtr = boost::intrusive_ptr<IStreamT>;

    // Few enough that a track that cannot be decoded is given up soon, enough to ride out a
    // passing shortage of decoders.
    static constexpr int maxDecodeAttempts = 3;

    explicit StreamProvider(Controller& parent);
    ~StreamProvider() override;

    // A track format was published.
    void createEngine(T const* format);
    // A track format goes away: its records are orphaned (null source, unavailable).
    void detach(T const* format);
    // A decoder task of this provider ended.
    void finalize(Decoder* decoder);
    // The track's file has just opened: each record still waiting asks for a stream.
    void processParsed(T const* format);

    QMap<Record const*, Engine*> streamToEngine;

protected:
    void addRequested(Record* record) override;
    void changeRequested(Record* current, Record* requested) override;
    void removeRequested(Record* record) override;

private:
    using Base = BaseProvider<Engine, T, Decoder>;
    using RecordChain = typename Message::View<Record>::SetterChain;

    // The three fill `values`, the record's next contents; `record` names the record itself.
    // provideStream returns whether other records lost the stream it handed out.
    bool provideStream(Engine* engine, Record const* record, Record& values);
    void declareStream(Engine* engine, Record const* record, Record& values);
    void providePreview(Engine* engine, Record& values) const;

    // Asks for one more decoded stream. Returns true when a given-back stream was made free at
    // once; otherwise a decoder task was started, or nothing can be done yet.
    bool requestDecodedStream(Engine* engine);
    std::set<long long> previewPositions(Engine* engine);
    // The highest priority among the records still waiting for a stream (a record being
    // answered counts as waiting); normal when none waits.
    static Task::Object::Priority priorityOfWaiting(Engine const* engine);
    Decoder* createDecoder(File const& file, int index, std::set<long long> const& positions) const;
    void processDecodedStream(Engine* engine, StreamPtr const& stream);
    void updateEngine(Engine* engine);
    void releaseStream(Engine* engine, Record const* record);
    void destroyEngine(Engine* engine);

    // The reader's cover size goes to the stream, so that a reader that needs only a small
    // picture has a still picture decoded at a reduced scale (video only).
    static void setDecodingCover(StreamPtr const& stream, unsigned width, unsigned height);
    // Marks the other records holding the stream unavailable; true when there were any.
    bool displace(Engine* engine, Record const* taker, StreamPtr const& stream);
    // Answers every record of the engine that has no stream with a null one.
    void giveUp(Engine* engine);

    bool isLive(Engine* engine) const;
    bool isGivenUp(Engine const* engine) const;
    // The record reads from a stream that it holds alone.
    static bool holdsStream(Engine const* engine, Record const* record);
    // `preferred` when it is free, else any free stream, else null.
    static StreamPtr freeStream(Engine const* engine, StreamPtr const& preferred);
};

} // namespace Media
