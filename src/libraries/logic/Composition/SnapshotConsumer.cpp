#include "Composition/SnapshotConsumer.h"

#include "Zanvel/Util/ScopedFunctionCall.h"

namespace Composition {

SnapshotConsumer::SnapshotConsumer()
    : Message::Details::Agent("SnapshotConsumer")
{
}

Types::Image const* SnapshotConsumer::requestSnapshot(Media::Video const* video, long long time,
                                                      CompositionSnapshotRequest::Level level,
                                                      std::set<Range const*> const& ranges)
{
    CompositionSnapshotRequest message;
    message.target = video;
    message.time = time;
    message.level = level;
    message.ranges = ranges;
    return request(message);
}

Types::Image const* SnapshotConsumer::requestSnapshot(Range const* range, long long time,
                                                      std::set<unsigned int> const& effectGroups,
                                                      bool useOutputResizeMode)
{
    RangeSnapshotRequest message;
    message.target = range;
    message.time = time;
    message.effectGroups = effectGroups;
    message.useOutputResizeMode = useOutputResizeMode;
    return request(message);
}

void SnapshotConsumer::notify(SnapshotNotification const& notification)
{
    snapshot = notification.target;
}

// The answer is addressed to a picture nobody knows yet, so the consumer listens to all of
// them while its request is delivered. The provider may pump the event loop meanwhile, and a
// request made from there must not end the listening for the one still waiting.
template <class Request>
Types::Image const* SnapshotConsumer::request(Request const& message)
{
    Types::Image const* const allImages = nullptr;
    Zanvel::Util::ScopedFunctionCall const listening(
        [this, allImages] {
            if (pendingRequests++ == 0)
                subscribe(allImages);
        },
        [this, allImages] {
            if (--pendingRequests == 0)
                unsubscribe(allImages);
        },
        true);
    snapshot = nullptr;
    publish(message);
    return snapshot;
}

} // namespace Composition
