#pragma once

#include "Composition/AudioAssembly.h"
#include "Composition/EngineAudio.h"
#include "Composition/EngineVideo.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/VideoAssembly.h"

#include "Media/Audio.h"
#include "Media/EmptyStream.h"
#include "Media/Source.h"
#include "Media/Video.h"
#include "Stream/Object.h"

#include "Zanvel/Util/ScopedFunctionCall.h"

#include <deque>
#include <functional>
#include <memory>

long long constexpr kMs = 1000;
int constexpr kFrameRate = 25;
int constexpr kSampleRate = 48000;
// The level of the video track's ranges.
int constexpr kVideoLevel = 16;

// A composition with its root range, ranges and output formats, and the slaves of one engine:
// what the stream provider keeps for an engine, so that tests drive the engines and the assembly
// the way a rebuild does.
template <class T, class IStreamT>
class CompositionSetup
{
public:
    using Record = Stream::Object<T, IStreamT>;
    using SlaveType = Composition::Slave<T, IStreamT>;
    using Sources = QMap<Composition::Range const*, Media::Source<T> const*>;

    explicit CompositionSetup(long long length)
    {
        root.to = length;
        composition.range = &root;
        composition.ranges.insert(&root);
        output.source = &format;
    }

    Composition::Range const* addRange(long long from, long long to, int level, int zValue = 0)
    {
        Composition::Range& range = ranges.emplace_back();
        range.parent = &composition;
        range.from = from;
        range.to = to;
        range.level = level;
        range.zValue = zValue;
        composition.ranges.insert(&range);
        return &range;
    }

    // A clip piece whose decoded track stream is `decoded`, playing `sourceFrom` .. `sourceTo`
    // ms of its track; without a track source the range has no clip source.
    template <class Engine>
    SlaveType addSlave(Engine& engine, Composition::Range const* range, boost::intrusive_ptr<IStreamT> decoded,
                       long long sourceFrom, long long sourceTo, bool withSource = true)
    {
        Record& record = slaveRecords.emplace_back();
        record.source = &track;
        record.impl = std::move(decoded);
        record.isAvailable = true;
        if (withSource) {
            Media::Source<T>& source = clipSources.emplace_back();
            source.source = &track;
            source.from = sourceFrom;
            source.to = sourceTo;
            sources.insert(range, &source);
        }
        SlaveType slave;
        slave.stream = &record;
        slave.range = range;
        engine.slaves.insert(range->from, slave);
        return slave;
    }

    Composition::Object composition;
    Composition::Range root;
    std::deque<Composition::Range> ranges;
    T format;
    T track;
    Record output;
    std::deque<Record> slaveRecords;
    std::deque<Media::Source<T>> clipSources;
    Sources sources;
};

using VideoSetup = CompositionSetup<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioSetup = CompositionSetup<Media::Audio, Zanvel::Proc::IStreamAudio>;

// Places each slave's clip stream as the provider does; a slave whose stream is null stays
// off the map.
template <class Engine, class Prepare>
void placeSlaves(Engine& engine, Prepare prepare)
{
    engine.mappedSlaves.clear();
    for (auto const& slave : engine.slaves) {
        auto const stream = prepare(slave);
        if (!stream)
            continue;
        auto const placement = engine.level2map(slave.range->level)->PlaceStream(stream);
        placement->SetStart(slave.range->from * 1000);
        placement->SetZValue(slave.range->zValue);
        engine.mappedSlaves.insert(slave.stream, placement);
    }
}

// Places every slave as a black or silent piece as long as its range.
template <class Engine>
void placeEmptyPieces(Engine& engine)
{
    placeSlaves(engine, [&engine](auto const& slave) {
        return engine.createEmptyStream((slave.range->to - slave.range->from) * 1000);
    });
}

// The whole rebuild of a video engine after the slave sync, with the engine locked for it.
inline void rebuildVideo(Composition::EngineVideo& engine, VideoSetup::Sources const& sources,
                         Composition::VideoAssembly::Transitions const& transitions = {},
                         Composition::VideoAssembly::Overlays const& overlays = {})
{
    engine.lock();
    Zanvel::Util::ScopedFunctionCall const unlock(nullptr, [&engine] { engine.unlock(); }, false);
    placeSlaves(engine, [&](Composition::VideoSlave const& slave) {
        return Composition::VideoAssembly::prepareStream(slave, engine, sources.value(slave.range));
    });
    Composition::VideoAssembly::fillHoles(engine);
    Composition::VideoAssembly::fillTransitions(engine, transitions);
    Composition::VideoAssembly::fillSettings(engine, overlays);
    engine.fixup();
}

inline void rebuildAudio(Composition::EngineAudio& engine, AudioSetup::Sources const& sources)
{
    engine.lock();
    Zanvel::Util::ScopedFunctionCall const unlock(nullptr, [&engine] { engine.unlock(); }, false);
    placeSlaves(engine, [&](Composition::AudioSlave const& slave) {
        return Composition::AudioAssembly::prepareStream(slave, engine, sources.value(slave.range));
    });
    Composition::AudioAssembly::fillHoles(engine);
    Composition::AudioAssembly::fillTransitions(engine);
    Composition::AudioAssembly::fillSettings(engine);
    engine.fixup();
}
