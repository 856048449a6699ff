#include "Ruler/ControllerEngine.h"

#include "BeatDetection/Object.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include "IntervalBeatsFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ruler {

namespace {

// How fast the clip plays its source. A damaged project may give a source length that is not
// positive; such a clip plays at speed 1.
double speedOf(Timeline::Clip const& clip, Timeline::ClipTiming const& timing)
{
    if (clip.sourceDuration <= 0 || timing.sourceDuration <= 0)
        return 1.0;
    return static_cast<double>(clip.sourceDuration) / static_cast<double>(timing.sourceDuration);
}

// Milliseconds as microseconds; times beyond what microseconds can hold stop at the limit.
long long toMicroseconds(long long milliseconds)
{
    long long constexpr limit = std::numeric_limits<long long>::max() / 1000;
    return std::clamp(milliseconds, -limit, limit) * 1000;
}

} // namespace

Controller::Engine::Engine(Timeline::Clip const* markedClip)
    : clip(markedClip)
{
}

void Controller::Engine::map()
{
    beats.clear();
    if (clip->timeline == nullptr || clip->rhythm == nullptr)
        return;
    Timeline::ClipTiming const* const timing = clip->timeline->timingOf(clip);
    if (timing == nullptr)
        return;
    double const speed = speedOf(*clip, *timing);

    Zanvel::Proc::BeatDetection::IntervalBeatsFilter filter(toMicroseconds(clip->rhythm->interval));
    cache = filter.Filtrate(clip->rhythm->beats);
    if (cache.empty())
        return;

    // The beats inside the part of the source that the clip plays.
    long long const start = static_cast<long long>(std::trunc(static_cast<double>(timing->sourcePosition) * speed));
    long long const length = static_cast<long long>(std::trunc(static_cast<double>(timing->duration) * speed + 0.5));
    long long const from = toMicroseconds(start);
    long long const to = std::max(from, toMicroseconds(start + length));
    auto const first = cache.lower_bound(from);
    auto const last = cache.lower_bound(to);

    for (auto beat = first; beat != last; ++beat)
    {
        double const time = static_cast<double>(beat->first) / (speed * 1000.0) + static_cast<double>(timing->timestamp)
            - static_cast<double>(timing->sourcePosition);
        beats.emplace(static_cast<long long>(std::trunc(time)), selected);
    }
}

} // namespace Ruler
