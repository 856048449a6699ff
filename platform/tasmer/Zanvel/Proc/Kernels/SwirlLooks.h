#pragma once

#include "Zanvel/Proc/Kernels/WarpRow.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <vector>

// The looks of the warps that turn the pictures about a centre, the more the nearer it: the
// spiral turns the two pictures against each other, the pinwheel turns the outgoing one only.
// Each gives the look of one pixel, and where the processor runs VectorCode::Avx512 those of
// eight pixels of a row at once, with the same operations in the same order, to the same bits.
namespace Zanvel {
namespace Proc {
namespace Kernels {

#if defined(__x86_64__)
// The looks of eight pixels, a WarpSample a lane.
struct EightSamples
{
    __m512d fromX;
    __m512d fromY;
    __m512d toX;
    __m512d toY;
    __m512d weight;
};

// std::clamp for eight values at once: the same for numbers, and not-a-number kept.
__attribute__((target("avx512f"))) inline __m512d clampedEight(__m512d values, double low, double high)
{
    return _mm512_max_pd(_mm512_set1_pd(low), _mm512_min_pd(_mm512_set1_pd(high), values));
}

// roundToInt and toFixed for eight values at once, the results in the 32-bit lanes.
__attribute__((target("avx512f"))) __m256i roundToIntEight(__m512d values);
__attribute__((target("avx512f"))) __m256i toFixedEight(__m512d coordinates);
#endif

// cos and sin of a turn that changes smoothly with the distance from a centre, without the
// maths library per pixel: a table of the turn's cos and sin every 1 / kSteps pixel, and for
// the small rest to the nearest entry the angle-sum rule with short series, whose terms left
// out are below 10^-18 for the swirls here, so the results match the library's to the last bits.
class TurnTable
{
public:
    static int constexpr kSteps = 4;

    // `angleAt(distance)` is the turn at a distance, for distances up to `reach`.
    template <class AngleAt>
    TurnTable(double reach, AngleAt const& angleAt)
        : m_entries(static_cast<std::size_t>(std::max(reach, 0.0) * kSteps) + 2)
    {
        for (std::size_t index = 0; index < m_entries.size(); ++index)
            m_entries[index] = entryOf(angleAt(static_cast<double>(index) / kSteps));
    }

    // cos and sin of `angle`, the turn at `distance`.
    void at(double distance, double angle, double& c, double& s) const;
#if defined(__x86_64__)
    __attribute__((target("avx512f"))) void atEight(__m512d distance, __m512d angle, __m512d& c, __m512d& s) const;
#endif

private:
    struct Entry
    {
        double angle;
        double c;
        double s;
    };

    static Entry entryOf(double angle);

    std::vector<Entry> m_entries;
};

// The spiral about (cx, cy): the outgoing picture turned one way and the incoming one the other,
// by 3 pi at the centre in the middle of the transition and not at all `reach` away; a soft
// front runs out from the centre.
class SpiralLook
{
public:
    SpiralLook(double cx, double cy, double reach, double progress);

    WarpSample operator()(double x, double y) const;
#if defined(__x86_64__)
    __attribute__((target("avx512f"))) EightSamples eight(__m512d x, double y) const;
#endif

private:
    double turnAt(double distance) const;

    double m_cx;
    double m_cy;
    double m_reach;
    double m_progress;
    double m_turn;
    TurnTable m_turns;
};

// The pinwheel's swirl about (cx, cy): the outgoing picture turned by `turn` at the centre, less
// on the way out, not at all `reach` away; the incoming picture still. The weights are the
// pinwheel's blades', set apart: each look's is 0.
class PinwheelLook
{
public:
    PinwheelLook(double cx, double cy, double reach, double turn);

    WarpSample operator()(double x, double y) const;
#if defined(__x86_64__)
    __attribute__((target("avx512f"))) EightSamples eight(__m512d x, double y) const;
#endif

private:
    double turnAt(double distance) const;

    double m_cx;
    double m_cy;
    double m_inverseReach;
    double m_turn;
    TurnTable m_turns;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
