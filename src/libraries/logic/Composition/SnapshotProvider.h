#pragma once

#include "Composition/CompositionSnapshotRequest.h"
#include "Composition/RangeSnapshotRequest.h"
#include "Composition/SnapshotNotification.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <set>

namespace Composition {

// Answers the snapshot requests of every composition output and every range with a picture
// that the derived class makes. The agent is the derived class's.
class SnapshotProvider
    : public Message::Subscriber<CompositionSnapshotRequest, RangeSnapshotRequest>
    , public Message::Publisher<SnapshotNotification>
{
public:
    SnapshotProvider();

    SnapshotProvider(SnapshotProvider const&) = delete;
    SnapshotProvider& operator=(SnapshotProvider const&) = delete;

    void notify(CompositionSnapshotRequest const& request) override;
    void notify(RangeSnapshotRequest const& request) override;

protected:
    // A new picture of the composition whose output is `video`, or null.
    virtual Types::Image* createSnapshot(Media::Video const* video, long long time,
                                         CompositionSnapshotRequest::Level level,
                                         std::set<Range const*> const& ranges) = 0;
    // A new picture of the clip of `range`, or null.
    virtual Types::Image* createSnapshot(Range const* range, long long time, std::set<unsigned int> const& effectGroups,
                                         bool useOutputResizeMode) = 0;

private:
    void answer(Types::Image const* image) const;
};

} // namespace Composition
