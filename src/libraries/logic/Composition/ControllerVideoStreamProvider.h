#pragma once

#include "Composition/Controller.h"
#include "Composition/EngineVideo.h"
#include "Composition/SnapshotProvider.h"
#include "Composition/SnapshotReader.h"
#include "Composition/StreamProvider.h"

namespace Composition {

// The video stream provider of the composition controller: clip streams resized to the output
// format, black in the gaps of the video track, transitions over overlaps, the title overlay,
// slave previews, and the snapshots of the on-player editors.
class Controller::VideoStreamProvider
    : public StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo, EngineVideo>
    , public SnapshotProvider
{
public:
    // Messages go out under the name of `agent`, which logs the lifetime itself.
    explicit VideoStreamProvider(Message::Details::Agent const& agent);
    ~VideoStreamProvider() override;

protected:
    StreamPointer prepareStream(SlaveType const& slave, EngineVideo* engine) override;
    bool generatePreview(SlaveType const& slave, EngineVideo* engine) override;
    void fillSettings(EngineVideo* engine) override;
    void fillHoles(EngineVideo* engine) override;
    void fillTransitions(EngineVideo* engine) override;

    Types::Image* createSnapshot(Media::Video const* video, long long time, CompositionSnapshotRequest::Level level,
                                 std::set<Range const*> const& ranges) override;
    Types::Image* createSnapshot(Range const* range, long long time, std::set<unsigned int> const& effectGroups,
                                 bool useOutputResizeMode) override;

private:
    SnapshotReader snapshotReader;
};

} // namespace Composition
