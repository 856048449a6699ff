#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cstdint>

// What the geometry kernels (EffectGeometry.cpp, Twirl.cpp) share of their sampling
// (GeometrySampler.cpp).
namespace Zanvel {
namespace Proc {
namespace Kernels {

// The farthest a geometry place lies from the frame, in pixels.
double constexpr kGeometryLimit = 1 << 14;

inline std::int32_t geometryFixed(double coordinate)
{
    return static_cast<std::int32_t>(std::clamp(coordinate, -kGeometryLimit, kGeometryLimit) * kFixedOne);
}

// The most pixels a geometry row piece samples at once.
int constexpr kGeometryPiece = 64;

#if defined(__x86_64__)

// Whether the four-place sampler can draw from the frame: two pixels either way, fixed-point
// places and byte offsets within 32 bits.
bool fitsFourPlaces(FrameView const& frame);

// sampleGeometryRowPlain four samples at a time, for a frame that fitsFourPlaces, on a
// processor that has AVX2.
__attribute__((target("avx2"))) void sampleGeometryRowAvx2(FrameView const& frame, std::int32_t const* xs,
                                                           std::int32_t const* ys, int count, std::uint8_t* out);

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
