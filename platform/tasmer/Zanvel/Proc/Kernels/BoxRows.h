#pragma once

#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>

// The box averages of the blur transition along the rows of a picture.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// The blur's reach, a sixteenth of the smaller side, is held to what frames with sides of
// 32000 pixels ask for.
int constexpr kMaxBlurRadius = 2000;

// The rounded average of a sum of one box of `window` bytes, floor((sum + window / 2) / window),
// in single precision so that rows of them vectorise: (sum + window / 2 + 0.5) / window lies at
// least 0.5 / window from a whole number, while the product below errs by under 256 * 2^-23,
// so it truncates to the exact quotient (checked for every sum of every window up to
// 2 * kMaxBlurRadius + 1).
struct BoxAverage
{
    explicit BoxAverage(int window)
        : offset(static_cast<float>(window / 2) + 0.5f)
        , inverse(1.0f / static_cast<float>(window))
    {
    }

    std::uint8_t operator()(int sum) const
    {
        return static_cast<std::uint8_t>(static_cast<int>((static_cast<float>(sum) + offset) * inverse));
    }

    float offset;
    float inverse;
};

// One row of `width` pixels averaged over `radius` pixels either side, edges held, into
// `target`, which does not overlap it; with SSE2 the four channels of a pixel at once, giving the
// bytes of the plain code.
void blurAcross(std::uint8_t const* in, int width, int radius, BoxAverage average, std::uint8_t* target);
void blurAcrossWith(VectorCode code, std::uint8_t const* in, int width, int radius, BoxAverage average,
                    std::uint8_t* target);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
