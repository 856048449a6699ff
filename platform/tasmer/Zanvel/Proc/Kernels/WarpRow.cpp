#include "Zanvel/Proc/Kernels/WarpRow.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {

WarpRow::WarpRow(int width)
    : fromX(static_cast<std::size_t>(width))
    , fromY(fromX.size())
    , toX(fromX.size())
    , toY(fromX.size())
    , weight(fromX.size())
{
}

void mixWarpedRow(TransitionFrames const& frames, int y, WarpRow const& row)
{
    std::uint8_t a[kBytesPerPixel] = {};
    std::uint8_t b[kBytesPerPixel] = {};
    std::uint8_t* out = frames.out.row(y);
    for (std::size_t x = 0; x < row.weight.size(); ++x, out += kBytesPerPixel) {
        int const weight = row.weight[x];
        if (weight < kWeightOne)
            sampleBilinear(frames.from, row.fromX[x], row.fromY[x], a);
        if (weight > 0)
            sampleBilinear(frames.to, row.toX[x], row.toY[x], b);
        std::uint8_t mixed[kBytesPerPixel];
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            mixed[channel] = mixByte(a[channel], b[channel], weight);
        std::memcpy(out, mixed, kBytesPerPixel);
    }
}

#if defined(__SSE2__)

void mixWarpedRowSse2(TransitionFrames const& frames, int y, WarpRow const& row)
{
    __m128i a = _mm_setzero_si128();
    __m128i b = _mm_setzero_si128();
    __m128i const rounding = _mm_set1_epi32(kWeightOne / 2);
    std::uint8_t* out = frames.out.row(y);
    for (std::size_t x = 0; x < row.weight.size(); ++x, out += kBytesPerPixel) {
        int const weight = row.weight[x];
        if (weight < kWeightOne)
            a = sampleBilinearSse2(frames.from, row.fromX[x], row.fromY[x]);
        if (weight > 0)
            b = sampleBilinearSse2(frames.to, row.toX[x], row.toY[x]);
        // a * (kWeightOne - w) + b * w, rounded: mixByte for every channel.
        __m128i const pairs = _mm_or_si128(a, _mm_slli_epi32(b, 16));
        __m128i const mixed = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weightPairSse2(weight)), rounding),
                                             kWeightShift);
        storePixelSse2(mixed, out);
    }
}

void mixWarpedRowFast(TransitionFrames const& frames, int y, WarpRow const& row)
{
    mixWarpedRowSse2(frames, y, row);
}

#else

void mixWarpedRowSse2(TransitionFrames const& frames, int y, WarpRow const& row)
{
    mixWarpedRow(frames, y, row);
}

void mixWarpedRowFast(TransitionFrames const& frames, int y, WarpRow const& row)
{
    mixWarpedRow(frames, y, row);
}

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
