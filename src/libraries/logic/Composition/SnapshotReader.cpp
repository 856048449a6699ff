#include "Composition/SnapshotReader.h"

#include "Composition/Object.h"
#include "Effect/Object.h"
#include "Media/FrameToImage.h"
#include "Media/StreamBuilder.h"
#include "Stream/View.h"

#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Util/ScopedFunctionCall.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Composition {

namespace {

using VideoStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;
using FramePtr = boost::intrusive_ptr<Zanvel::Proc::IDataVideo>;

// How often a wait looks at its deadline when no other event wakes it.
int constexpr wakeUpIntervalMs = 10;
// Resizer mode "shrink": the clip keeps its size when it fits.
int constexpr shrinkResizeMode = 5;
char const* const noFrameText = "Can not read frame from engine's stream";

void logFailure(std::string const& details)
{
    LOG(ERROR) << "Erorr while getting snapshot: " << details;
}

// A step that puts the engine back as it was. It runs from a scope guard, which an exception
// must not leave, so a failure is only logged.
void restoreQuietly(std::function<void()> const& step) noexcept
{
    try
    {
        step();
    }
    catch (std::exception const& error)
    {
        logFailure(boost::diagnostic_information(error));
    }
    catch (...)
    {
        logFailure("unknown exception");
    }
}

// Pumps the event loop until `done` holds; throws std::runtime_error when that takes longer
// than `limitMs`.
void waitUntil(std::function<bool()> const& done, int limitMs, char const* awaited)
{
    QDeadlineTimer const deadline(limitMs);
    // Wakes the loop also when nothing else happens, so that the deadline is noticed.
    QTimer wakeUp;
    wakeUp.start(wakeUpIntervalMs);
    while (!done())
    {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("Gave up waiting for ") + awaited);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

FramePtr readFrameAt(Zanvel::Proc::IStreamVideo& stream, long long timeMs)
{
    stream.RequestSeek(timeMs * 1000, nullptr);
    stream.DoSeek();
    return stream.Read();
}

Types::Image* toImage(FramePtr const& frame)
{
    if (!frame)
        throw std::logic_error(noFrameText);
    return frameToImage(frame, Qt::transparent);
}

VideoStreamPtr streamAt(EngineVideo& engine, CompositionSnapshotRequest::Level level)
{
    switch (level)
    {
    case CompositionSnapshotRequest::Base:
        return engine.baseMap;
    case CompositionSnapshotRequest::Clips:
        return engine.upperMap;
    case CompositionSnapshotRequest::Titles:
        return engine.overlayFilter;
    default:
        return engine.impl();
    }
}

// Marks the pending pieces that play at `timeMs` as wanted, so that their clip streams are
// asked for first; whether there are any.
bool wantPendingPiecesAt(EngineVideo const& engine, long long timeMs)
{
    bool pending = false;
    for (VideoSlave const& slave : engine.slaves)
    {
        auto const piece = engine.pendingPieces.value(slave.stream);
        if (!piece || slave.range == nullptr || slave.range->from > timeMs || slave.range->to <= timeMs)
            continue;
        piece->want();
        pending = true;
    }
    return pending;
}

// Takes the pieces of `range` off their map; whether there were any.
bool dropPiecesOf(EngineVideo& engine, Range const* range)
{
    bool dropped = false;
    for (VideoSlave const& slave : engine.slaves)
    {
        if (slave.range == range && engine.mappedSlaves.remove(slave.stream) != 0)
            dropped = true;
    }
    return dropped;
}

// Requests the decoded stream of one video track for as long as it lives, under the name of
// the agent it acts for.
class StreamRequester : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    StreamRequester(Message::Details::Agent const& provider, Media::Video const* track)
        : Message::Details::Agent(provider)
    {
        record.source = track;
        record.isUsing = true;
        record.isAvailable = false;
        doAdd(&record, false);
    }

    ~StreamRequester() override
    {
        doRemove(&record);
        // Nobody answered the removal: let go of the record before it is destroyed.
        if (streamIsObserved(&record))
            forget(&record);
    }

    StreamObject record;
};

} // namespace

SnapshotReader::SnapshotReader(Message::Details::Agent const& agent, Engines const& engines,
                               VideoAssembly::Sources const& sources, VideoAssembly::Overlays const& overlays,
                               PlaceSlaves placeSlaves, int waitLimitMs)
    : agent(agent)
    , engines(engines)
    , sources(sources)
    , overlays(overlays)
    , placeSlaves(std::move(placeSlaves))
    , waitLimitMs(waitLimitMs)
{
}

Types::Image* SnapshotReader::compositionSnapshot(Media::Video const* video, long long time,
                                                  CompositionSnapshotRequest::Level level,
                                                  std::set<Range const*> const& ranges) const
{
    if (engineOf(video) == nullptr)
        return nullptr;
    try
    {
        // The pending rebuild runs meanwhile; the engine may also be destroyed.
        waitUntil(
            [this, video] {
                EngineVideo const* const engine = engineOf(video);
                return engine == nullptr || !engine->dirty;
            },
            waitLimitMs, "the rebuild of the composition's stream");
        // A playback stream may show a piece whose clip stream comes later.
        waitUntil(
            [this, video, time] {
                EngineVideo const* const engine = engineOf(video);
                return engine == nullptr || !wantPendingPiecesAt(*engine, time);
            },
            waitLimitMs, "the clip streams at the snapshot's time");
        EngineVideo* const engine = engineOf(video);
        if (engine == nullptr)
            throw std::runtime_error("The composition's video engine went away while waiting");
        return toImage(readComposition(*engine, time, level, ranges));
    }
    catch (std::exception const& error)
    {
        logFailure(boost::diagnostic_information(error));
        return nullptr;
    }
}

Types::Image* SnapshotReader::rangeSnapshot(Range const* range, long long time,
                                            std::set<unsigned int> const& effectGroups,
                                            bool useOutputResizeMode) const
{
    if (clipOf(range) == nullptr || engineListing(range) == nullptr)
        return nullptr;
    try
    {
        return toImage(readClip(range, time, effectGroups, useOutputResizeMode));
    }
    catch (std::exception const& error)
    {
        logFailure(boost::diagnostic_information(error));
        return nullptr;
    }
}

EngineVideo* SnapshotReader::engineOf(Media::Video const* video) const
{
    if (video == nullptr)
        return nullptr;
    for (EngineVideo* engine : engines)
    {
        if (engine->composition != nullptr && engine->composition->video == video)
            return engine;
    }
    return nullptr;
}

EngineVideo* SnapshotReader::engineListing(Range const* range) const
{
    for (EngineVideo* engine : engines)
    {
        if (engine->composition != nullptr && engine->composition->ranges.count(range) != 0)
            return engine;
    }
    return nullptr;
}

Media::Source<Media::Video> const* SnapshotReader::clipOf(Range const* range) const
{
    Media::Source<Media::Video> const* const source = sources.value(range);
    return source != nullptr && source->source != nullptr ? source : nullptr;
}

// Every change made to the engine here is undone when the read ends, however it ends: the
// pieces go back on their maps, the titles come back, the output returns to where it was.
FramePtr SnapshotReader::readComposition(EngineVideo& engine, long long time, CompositionSnapshotRequest::Level level,
                                         std::set<Range const*> const& ranges) const
{
    Zanvel::Util::ScopedFunctionCall const locked(
        [&engine] { engine.lock(); }, [&engine] { restoreQuietly([&engine] { engine.unlock(); }); }, true);

    long long const position = engine.upperMap->GetPosition();
    Zanvel::Util::ScopedFunctionCall const seekBack(
        {},
        [&engine, position] {
            restoreQuietly([&engine, position] {
                VideoStreamPtr const output = engine.impl();
                output->RequestSeek(position, nullptr);
                output->DoSeek();
            });
        },
        false);

    VideoAssembly::Presets leftOut;
    bool piecesDropped = false;
    Zanvel::Util::ScopedFunctionCall const putBack(
        {},
        [this, &engine, &leftOut, &piecesDropped] {
            if (piecesDropped)
                restoreQuietly([this, &engine] { placeSlaves(&engine); });
            if (!leftOut.isEmpty())
                restoreQuietly([this, &engine] { VideoAssembly::updateOverlay(engine, overlays, {}); });
        },
        false);

    for (Range const* range : ranges)
    {
        if (Overlay::Preset const* const preset = overlays.value(range))
            leftOut.insert(preset);
        else if (sources.contains(range) && dropPiecesOf(engine, range))
            piecesDropped = true;
    }
    if (!leftOut.isEmpty())
        VideoAssembly::updateOverlay(engine, overlays, leftOut);
    return readFrameAt(*streamAt(engine, level), time);
}

FramePtr SnapshotReader::readClip(Range const* range, long long time, std::set<unsigned int> const& effectGroups,
                                  bool useOutputResizeMode) const
{
    Media::Video const* const track = clipOf(range)->source;
    StreamRequester const requester(agent, track);
    waitUntil([&requester] { return requester.record.isAvailable; }, waitLimitMs, "the clip's decoded stream");

    // The clip may have changed or left its composition while the stream was on its way.
    Media::Source<Media::Video> const* const source = clipOf(range);
    EngineVideo const* const engine = engineListing(range);
    if (source == nullptr || source->source != track || engine == nullptr || engine->outputFormat() == nullptr)
        throw std::runtime_error("The clip went away while its stream was requested");
    if (!requester.record.impl)
        throw std::runtime_error("The clip's track has no decoded stream");

    Media::Source<Media::Video> clip(*source);
    clip.effects.erase(std::remove_if(clip.effects.begin(), clip.effects.end(),
                                      [&effectGroups](Effect::Object const* effect) {
                                          return effect != nullptr && effectGroups.count(effect->uniqueId) != 0;
                                      }),
                       clip.effects.end());
    Media::Video const* const format = engine->outputFormat();
    Zanvel::Proc::SettingsResizer settings = VideoAssembly::clipResizeSettings(*format);
    if (!useOutputResizeMode)
        settings.SetResizeMode(shrinkResizeMode);

    Media::StreamBuilder<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer> const builder(
        &clip, requester.record.impl, settings, (range->to - range->from) * 1000, format);
    VideoStreamPtr const stream = builder.stream();
    if (!stream)
        throw std::runtime_error("Can not build the clip's stream");
    return readFrameAt(*stream, time);
}

} // namespace Composition
