#include "Timeline/ClipTiming.h"

#include <tuple>

namespace Timeline {

SERIALIZE_DEFINE_CREATABLE_RECORD(ClipTiming, "Timeline::ClipTiming")

namespace {

auto fields(ClipTiming const& timing)
{
    return std::tie(timing.track, timing.trackLevel, timing.timestamp, timing.sourceDuration,
                    timing.sourcePosition, timing.duration, timing.transitionDuration,
                    timing.fadeInDuraion, timing.fadeOutDuraion);
}

} // namespace

bool ClipTiming::sameTiming(ClipTiming const& other) const
{
    return fields(*this) == fields(other);
}

} // namespace Timeline
