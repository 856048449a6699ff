#pragma once

#include "Composition/CompositionSnapshotRequest.h"
#include "Composition/EngineVideo.h"
#include "Composition/VideoAssembly.h"

#include "Message/Details/Agent.h"
#include "Types/Image.h"

#include <QMap>

#include <functional>
#include <set>

namespace Composition {

// Makes the pictures with which the video stream provider answers snapshot requests: it reads
// one frame from a composition's video engine, or from a clip stream built for the purpose.
// It works on the provider's tables, which it keeps by reference. Both operations run on the
// GUI thread and pump its event loop while they wait, so anything may change meanwhile: what
// they found before a wait is looked up again after it.
class SnapshotReader
{
public:
    using VideoRecord = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;
    using Engines = QMap<VideoRecord const*, EngineVideo*>;
    // Places every slave of the engine on its map again.
    using PlaceSlaves = std::function<void(EngineVideo*)>;

    // The longest a snapshot waits for a pending rebuild of the composition or for the decoded
    // stream of a clip, in ms. A wait that ends there answers without a picture (logged).
    static int constexpr maxWaitMs = 10000;

    // `agent` names the provider: the requests for decoded clip streams go out under its name.
    // `waitLimitMs` bounds each wait.
    SnapshotReader(Message::Details::Agent const& agent, Engines const& engines, VideoAssembly::Sources const& sources,
                   VideoAssembly::Overlays const& overlays, PlaceSlaves placeSlaves, int waitLimitMs = maxWaitMs);

    SnapshotReader(SnapshotReader const&) = delete;
    SnapshotReader& operator=(SnapshotReader const&) = delete;

    // A new picture of the composition whose output is `video` at `time` ms, read at `level`,
    // without the titles and clip pieces of `ranges`; null when the composition has no video
    // engine or reading failed. The engine is left as it was found.
    Types::Image* compositionSnapshot(Media::Video const* video, long long time, CompositionSnapshotRequest::Level level,
                                      std::set<Range const*> const& ranges) const;

    // A new picture of the clip of `range` at `time` ms into its stream, without the effects of
    // `effectGroups`, fitted to the output format by its resize mode or else shrunk to fit; null
    // when the range has no clip in a composition with a video engine, or reading failed.
    Types::Image* rangeSnapshot(Range const* range, long long time, std::set<unsigned int> const& effectGroups,
                                bool useOutputResizeMode) const;

private:
    // The engine of the composition whose output is `video`, or null.
    EngineVideo* engineOf(Media::Video const* video) const;
    // The engine of the composition that lists `range`, or null.
    EngineVideo* engineListing(Range const* range) const;
    // The clip source of `range` when it names a video track, else null.
    Media::Source<Media::Video> const* clipOf(Range const* range) const;

    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> readComposition(EngineVideo& engine, long long time,
                                                                   CompositionSnapshotRequest::Level level,
                                                                   std::set<Range const*> const& ranges) const;
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> readClip(Range const* range, long long time,
                                                            std::set<unsigned int> const& effectGroups,
                                                            bool useOutputResizeMode) const;

    Message::Details::Agent const& agent;
    Engines const& engines;
    VideoAssembly::Sources const& sources;
    VideoAssembly::Overlays const& overlays;
    PlaceSlaves placeSlaves;
    int waitLimitMs;
};

} // namespace Composition
