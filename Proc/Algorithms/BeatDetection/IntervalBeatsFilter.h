#pragma once

#include "IBeatsFilter.h"
#include "TemprilExport.h"

#include <cstddef>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// Thins a beat map so that kept beats lie at least one interval apart, keeping the strongest
// beat of each stretch, then puts synthetic beats (strength 1.0) into the first half of long
// gaps so that cuts never have to wait too long for a beat.
class TEMPRIL_EXPORT IntervalBeatsFilter : public IBeatsFilter
{
public:
    // The most synthetic beats one call adds. Real maps stay far below it (a three-hour track
    // at the shortest interval in use needs some 200 000); it bounds the work for extreme times.
    static std::size_t constexpr MAX_SYNTHETIC_BEATS = 1 << 20;

    // `interval` in microseconds.
    explicit IntervalBeatsFilter(long long interval);

    void setInterval(long long interval);

    // An interval of 0 or less or a negative beat time cannot be thinned: such a map comes back
    // unchanged.
    std::map<long long, double> Filtrate(std::map<long long, double> const& beats) override;

private:
    using Beats = std::map<long long, double>;

    Beats select(Beats const& beats) const;
    void fillGaps(Beats const& selected, Beats& result) const;

    long long interval_;
};

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
