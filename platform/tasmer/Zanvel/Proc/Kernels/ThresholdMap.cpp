/*
 * Turns a map of per-pixel turning points into a blend of two pictures at one progress. A table
 * first gives the incoming picture's weight for each possible 16-bit map value; each row of map
 * values is then looked up in it, and the resulting 32-bit weights drive the row mixer. So the
 * hard or soft edge is worked out per value, not per pixel. Row lookups go through a vector loop
 * where the processor and the table allow it, and a plain loop finishes the rest.
 */
#include "Zanvel/Proc/Kernels/ThresholdMap.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/WeightedRows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

int constexpr kLevels = ThresholdMap::kOne;

void weightsOfThresholdsPlain(std::uint16_t const* weights, std::uint16_t const* thresholds, int width,
                              std::int32_t* out)
{
    for (int x = 0; x < width; ++x)
        out[x] = weights[thresholds[x]];
}

#if defined(__x86_64__)
// Each lookup reads the 32 bits of a value's weight and the next one's, and keeps the first.
__attribute__((target("avx2"))) int weightsOfThresholdsAvx2(std::uint16_t const* weights,
                                                            std::uint16_t const* thresholds, int width,
                                                            std::int32_t* out)
{
    // The gather steps by 2 bytes but loads 4, so on this little-endian processor the wanted
    // weight is the low half and its neighbour the high half, which the mask clears.
    __m256i const lowHalves = _mm256_set1_epi32(0xFFFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i const levels = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(thresholds + x)));
        __m256i const pairs = _mm256_i32gather_epi32(reinterpret_cast<int const*>(weights), levels, 2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_and_si256(pairs, lowHalves));
    }
    return x;
}

// The AVX2 lookup with sixteen lanes; it too returns how many pixels it did, a multiple of its
// lane count, and leaves the tail to the caller.
__attribute__((target("avx512f,avx512bw"))) int weightsOfThresholdsAvx512(std::uint16_t const* weights,
                                                                          std::uint16_t const* thresholds, int width,
                                                                          std::int32_t* out)
{
    __m512i const lowHalves = _mm512_set1_epi32(0xFFFF);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m512i const levels =
            _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(thresholds + x)));
        __m512i const pairs = _mm512_i32gather_epi32(levels, weights, 2);
        _mm512_storeu_si512(out + x, _mm512_and_si512(pairs, lowHalves));
    }
    return x;
}
#endif

} // namespace

void thresholdWeights(std::vector<std::uint16_t>& weights, double progress, double softness)
{
    weights.resize(kLevels + 1);
    if (softness <= 0.0) {
        // A pixel turns once the progress has passed its value; at progress 1 every pixel has.
        auto const turned = static_cast<long>(std::lround(std::clamp(progress, 0.0, 1.0) * kLevels));
        for (long level = 0; level < kLevels; ++level)
            weights[static_cast<std::size_t>(level)] = level < turned ? kWeightOne : 0;
    } else {
        // The band of softness runs ahead of the progress so that it has passed every pixel at 1.
        double const front = std::clamp(progress, 0.0, 1.0) * (1.0 + softness);
        for (long level = 0; level < kLevels; ++level) {
            // With progress 0.5 and softness 0.5 the front is 0.75: level 16384 (0.25) gets share
            // 1, level 32768 (0.5) gets 0.5 and level 49152 (0.75) gets 0.
            double const share = (front - static_cast<double>(level) / kLevels) / softness;
            weights[static_cast<std::size_t>(level)] = static_cast<std::uint16_t>(weightOf(smoothStep(share)));
        }
    }
    // A lookup of value 65535 also loads entry 65536, so without this one it would read past the
    // table.
    weights[kLevels] = weights[kLevels - 1];
}

void weightsOfThresholds(std::vector<std::uint16_t> const& weights, std::uint16_t const* thresholds, int width,
                         std::int32_t* out)
{
    weightsOfThresholdsWith(fastestVectorCode(), weights, thresholds, width, out);
}

void weightsOfThresholdsWith(VectorCode code, std::vector<std::uint16_t> const& weights,
                             std::uint16_t const* thresholds, int width, std::int32_t* out)
{
    int x = 0;
#if defined(__x86_64__)
    // Only a table with the entry after the last value's, which the vector lookups read.
    bool const padded = weights.size() > kLevels;
    if (padded && code == VectorCode::Avx512 && vectorCodeRuns(code))
        x = weightsOfThresholdsAvx512(weights.data(), thresholds, width, out);
    else if (padded && includesAvx2(code) && vectorCodeRuns(code))
        x = weightsOfThresholdsAvx2(weights.data(), thresholds, width, out);
#else
    (void)code;
#endif
    // Takes up where the vector loop stopped: of 21 pixels AVX2 does 16 and this does 5. If no
    // vector loop ran, x is still 0 and this does the whole row.
    weightsOfThresholdsPlain(weights.data(), thresholds + x, width - x, out + x);
}

std::uint16_t thresholdOf(double share)
{
    // Written as a negated comparison so that not-a-number gives 0 too.
    if (!(share > 0.0))
        return 0;
    // A share of 1 rounds to 65536, which would wrap to 0 in 16 bits, hence the cap at 65535.
    return static_cast<std::uint16_t>(std::min<long>(std::lround(share * kLevels), kLevels - 1));
}

void mixByThresholds(TransitionFrames const& frames, ThresholdMap const& map, RowRange rows)
{
    std::vector<std::uint16_t> weights;
    // Made once per call, as progress and softness are the same for every row.
    thresholdWeights(weights, frames.progress, map.softness);
    std::vector<std::int32_t> rowWeights(static_cast<std::size_t>(std::max(frames.out.width, 0)));
    for (int y = rows.begin; y < rows.end; ++y) {
        weightsOfThresholds(weights, map.row(y), frames.out.width, rowWeights.data());
        mixRowsWeighted(frames.from.row(y), frames.to.row(y), rowWeights.data(), frames.out.width, frames.out.row(y));
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
