/*
 * Turns each snapshot request into one call of the derived class's createSnapshot and publishes
 * the result at once, from inside notify. A null picture is published too, so the requester gets
 * an answer also when none was made.
 */
#include "Composition/SnapshotProvider.h"

namespace Composition {

SnapshotProvider::SnapshotProvider()
{
    subscribe(static_cast<Media::Video const*>(nullptr));
    subscribe(static_cast<Range const*>(nullptr));
}

void SnapshotProvider::notify(CompositionSnapshotRequest const& request)
{
    answer(createSnapshot(request.target, request.time, request.level, request.ranges));
}

void SnapshotProvider::notify(RangeSnapshotRequest const& request)
{
    answer(createSnapshot(request.target, request.time, request.effectGroups, request.useOutputResizeMode));
}

void SnapshotProvider::answer(Types::Image const* image) const
{
    SnapshotNotification notification;
    notification.target = image;
    publish(notification);
}

} // namespace Composition
