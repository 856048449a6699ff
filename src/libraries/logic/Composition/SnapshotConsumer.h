#pragma once

#include "Composition/CompositionSnapshotRequest.h"
#include "Composition/RangeSnapshotRequest.h"
#include "Composition/SnapshotNotification.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <set>

namespace Composition {

// Asks for still pictures of compositions and clips, for the editors that draw on the player
// picture. The answer comes inside the request's delivery, so each request returns it.
class SnapshotConsumer
    : public Message::Subscriber<SnapshotNotification>
    , public Message::Publisher<CompositionSnapshotRequest, RangeSnapshotRequest>
{
public:
    // A class that derives from the consumer names the agent itself.
    SnapshotConsumer();

    SnapshotConsumer(SnapshotConsumer const&) = delete;
    SnapshotConsumer& operator=(SnapshotConsumer const&) = delete;

    // The picture of the composition whose output is `video` at `time` ms, read at `level`,
    // without the pieces of `ranges`; null when none could be made. The caller takes it.
    Types::Image const* requestSnapshot(Media::Video const* video, long long time,
                                        CompositionSnapshotRequest::Level level,
                                        std::set<Range const*> const& ranges);
    // The picture of the clip of `range` at `time` ms into its stream, without its effects of
    // `effectGroups`; null when none could be made. The caller takes it.
    Types::Image const* requestSnapshot(Range const* range, long long time, std::set<unsigned int> const& effectGroups,
                                        bool useOutputResizeMode);

    void notify(SnapshotNotification const& notification) override;

    // The last answer received.
    Types::Image const* snapshot = nullptr;

private:
    template <class Request>
    Types::Image const* request(Request const& message);

    // Requests whose answer has not come back yet: nested ones arrive while an outer one waits.
    int pendingRequests = 0;
};

} // namespace Composition
