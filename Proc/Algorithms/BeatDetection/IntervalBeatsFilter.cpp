#include "IntervalBeatsFilter.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

namespace {

long long constexpr kLatestTime = std::numeric_limits<long long>::max();

long long saturatingAdd(long long time, long long interval)
{
    return time > kLatestTime - interval ? kLatestTime : time + interval;
}

} // namespace

IntervalBeatsFilter::IntervalBeatsFilter(long long interval) : interval_(interval) {}

void IntervalBeatsFilter::setInterval(long long interval)
{
    interval_ = interval;
}

std::map<long long, double> IntervalBeatsFilter::Filtrate(std::map<long long, double> const& beats)
{
    if (beats.empty())
        return {};
    if (interval_ <= 0 || beats.begin()->first < 0)
        return beats;
    Beats const selected = select(beats);
    Beats result = selected;
    fillGaps(selected, result);
    return result;
}

// Each stretch starts one interval after the beat chosen last and yields its strongest beat
// (the earliest of equals), or the next beat when the stretch holds none.
IntervalBeatsFilter::Beats IntervalBeatsFilter::select(Beats const& beats) const
{
    Beats selected;
    long long const last = beats.rbegin()->first;
    long long start = beats.begin()->first;
    for (;;) {
        auto const first = beats.lower_bound(start);
        auto const end = beats.lower_bound(saturatingAdd(start, interval_));
        auto best = first;
        for (auto beat = first; beat != end; ++beat) {
            if (beat->second > best->second)
                best = beat;
        }
        selected.insert(*best);
        if (best->first > kLatestTime - interval_)
            break;
        start = best->first + interval_;
        if (start > last)
            break;
    }
    return selected;
}

// A gap before a selected beat, counted from 0 for the second one and from the previous selected
// beat after that, gets floor(gap / (2 x interval)) beats spread evenly over its first half.
void IntervalBeatsFilter::fillGaps(Beats const& selected, Beats& result) const
{
    std::size_t remaining = MAX_SYNTHETIC_BEATS;
    double const interval = static_cast<double>(interval_);
    long long previous = 0;
    for (auto beat = std::next(selected.begin()); beat != selected.end() && remaining > 0; ++beat) {
        long long const time = beat->first;
        double const x = static_cast<double>(time - previous) / (2.0 * interval);
        std::uint64_t const count =
            x >= static_cast<double>(remaining) ? remaining : static_cast<std::uint64_t>(x);
        for (std::uint64_t i = 1; i <= count; ++i) {
            double const offset = interval * (static_cast<double>(i) * x) / static_cast<double>(count + 1);
            result.emplace(static_cast<long long>(offset + static_cast<double>(previous)), 1.0);
        }
        remaining -= count;
        previous = time;
    }
}

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
