/*
 * Supplies the video steps of stream building and the snapshots. The building steps go to
 * VideoAssembly, together with whichever shared state they need: sources, overlays, transitions or
 * previewedRanges. Snapshots go to snapshotReader, which works with the same engines and can call
 * back into fillStreams.
 */
#include "Composition/ControllerVideoStreamProvider.h"

#include "Composition/VideoAssembly.h"

namespace Composition {

// The callback holds a bare pointer to this provider. That holds up because snapshotReader is a
// member of the derived class and is destroyed before the base classes.
Controller::VideoStreamProvider::VideoStreamProvider(Message::Details::Agent const& agent)
    : Message::Details::Agent(agent)
    , snapshotReader(*this, engines, sources, overlays, [this](EngineVideo* engine) { fillStreams(engine); })
{
}

Controller::VideoStreamProvider::~VideoStreamProvider() = default;

Controller::VideoStreamProvider::StreamPointer Controller::VideoStreamProvider::prepareStream(SlaveType const& slave,
                                                                                              EngineVideo* engine)
{
    return VideoAssembly::prepareStream(slave, *engine, sources.value(slave.range));
}

bool Controller::VideoStreamProvider::generatePreview(SlaveType const& slave, EngineVideo*)
{
    // Unlike the other steps, a preview needs no engine: the slave, its source and previewedRanges
    // are enough.
    return VideoAssembly::generatePreview(slave, sources.value(slave.range), previewedRanges);
}

void Controller::VideoStreamProvider::fillSettings(EngineVideo* engine)
{
    VideoAssembly::fillSettings(*engine, overlays);
}

void Controller::VideoStreamProvider::fillHoles(EngineVideo* engine)
{
    VideoAssembly::fillHoles(*engine);
}

void Controller::VideoStreamProvider::fillTransitions(EngineVideo* engine)
{
    VideoAssembly::fillTransitions(*engine, transitions);
}

Types::Image* Controller::VideoStreamProvider::createSnapshot(Media::Video const* video, long long time,
                                                              CompositionSnapshotRequest::Level level,
                                                              std::set<Range const*> const& ranges)
{
    // This overload starts from an output and a level of the composition, the next one from a
    // single range and its effect groups.
    return snapshotReader.compositionSnapshot(video, time, level, ranges);
}

Types::Image* Controller::VideoStreamProvider::createSnapshot(Range const* range, long long time,
                                                              std::set<unsigned int> const& effectGroups,
                                                              bool useOutputResizeMode)
{
    return snapshotReader.rangeSnapshot(range, time, effectGroups, useOutputResizeMode);
}

} // namespace Composition
