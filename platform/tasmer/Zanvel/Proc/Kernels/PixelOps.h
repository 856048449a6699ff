#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Pixel work that the kernel families share: weighted mixing of rows in fixed point, and
// bilinear sampling at fixed-point coordinates.
namespace Zanvel {
namespace Proc {
    namespace Kernels {

        double constexpr kPi = 3.14159265358979323846;

        // Weights run from 0 (first picture) to kWeightOne (second picture).
        int constexpr kWeightShift = 8;
        int constexpr kWeightOne = 1 << kWeightShift;
        // Sampling coordinates carry this many fraction bits.
        int constexpr kFixedShift = 16;
        std::int32_t constexpr kFixedOne = 1 << kFixedShift;

        // The nearest whole number, halves away from zero, as std::lround gives it for values
        // well inside the int range (and 0 for not-a-number, as its result cut to an int);
        // inline, because the library call costs more than the pixel work around it.
        inline int roundToInt(double value)
        {
            if (std::isnan(value))
                return 0;
            auto const whole = static_cast<int>(value);
            double const fraction = value - whole;
            return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
        }

        inline int weightOf(double share)
        {
            return roundToInt(std::clamp(share, 0.0, 1.0) * kWeightOne);
        }

        inline std::uint8_t mixByte(int a, int b, int weight)
        {
            return static_cast<std::uint8_t>(a + (((b - a) * weight + kWeightOne / 2) >> kWeightShift));
        }

        // The row mixers' output never overlaps the rows they read (`__restrict`), which lets
        // the compiler vectorise them without checks.

        // The part of a loop over `count` bytes that -O2's vectoriser takes: it vectorises only
        // loops whose length is a known multiple of the vector width; the rest runs plainly.
        inline int vectorBody(int count)
        {
            return count & ~15;
        }

        // out = a mixed towards b by one weight for the whole row; `count` pixels.
        [[gnu::always_inline]] inline void mixRowUniform(std::uint8_t const* __restrict a,
                                                         std::uint8_t const* __restrict b,
                                                         std::uint8_t* __restrict out, int count, int weight)
        {
            int const bytes = count * kBytesPerPixel;
            int const body = vectorBody(bytes);
            for (int index = 0; index < body; ++index)
                out[index] = mixByte(a[index], b[index], weight);
            for (int index = body; index < bytes; ++index)
                out[index] = mixByte(a[index], b[index], weight);
        }

#if defined(__x86_64__)
        // mixRowUniform with AVX2: the same loops, the vectoriser taking twice the bytes at a time.
        __attribute__((target("avx2"))) inline void mixRowUniformAvx2(std::uint8_t const* a, std::uint8_t const* b,
                                                                      std::uint8_t* out, int count, int weight)
        {
            mixRowUniform(a, b, out, count, weight);
        }
#endif

        // mixRowUniform with the widest vector code the processor runs.
        inline void mixRowUniformFastest(std::uint8_t const* a, std::uint8_t const* b, std::uint8_t* out, int count,
                                         int weight)
        {
#if defined(__x86_64__)
            if (includesAvx2(fastestVectorCode())) {
                mixRowUniformAvx2(a, b, out, count, weight);
                return;
            }
#endif
            mixRowUniform(a, b, out, count, weight);
        }

        // out = the pixels mixed towards one colour.
        inline void mixRowTowards(std::uint8_t const* __restrict a, std::uint8_t const colour[kBytesPerPixel],
                                  std::uint8_t* __restrict out, int count, int weight)
        {
            for (int pixel = 0; pixel < count; ++pixel) {
                for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                    int const index = pixel * kBytesPerPixel + channel;
                    out[index] = mixByte(a[index], colour[channel], weight);
                }
            }
        }

        // Where a bilinear sample at fixed-point (fx, fy) reads, the place held to the picture: its
        // upper left pixel, that pixel's column and row, and the weights (0 .. kWeightOne - 1) of
        // the pixels right of it and below it.
        struct BilinearPlace
        {
            std::uint8_t const* top;
            int x0;
            int y0;
            int wx;
            int wy;
        };

        [[gnu::always_inline]] inline BilinearPlace bilinearPlace(FrameView const& frame, std::int32_t fx, std::int32_t fy)
        {
            fx = std::clamp(fx, 0, (frame.width - 1) << kFixedShift);
            fy = std::clamp(fy, 0, (frame.height - 1) << kFixedShift);
            int const x0 = fx >> kFixedShift;
            int const y0 = fy >> kFixedShift;
            return {frame.row(y0) + x0 * kBytesPerPixel, x0, y0, (fx & (kFixedOne - 1)) >> (kFixedShift - kWeightShift),
                    (fy & (kFixedOne - 1)) >> (kFixedShift - kWeightShift)};
        }

        // The picture at fixed-point coordinates (pixel centres at whole numbers), bilinear, with
        // coordinates outside held to the edge. Always inlined into the plain row loops, which
        // call it for every pixel (PixelOpsSse2.h has the same with SSE2).
        [[gnu::always_inline]] inline void sampleBilinear(FrameView const& frame, std::int32_t fx, std::int32_t fy,
                                                          std::uint8_t* out)
        {
            auto const [top, x0, y0, wx, wy] = bilinearPlace(frame, fx, fy);
            if ((wx | wy) == 0) {
                // On a pixel centre the mix below gives the pixel itself.
                std::memcpy(out, top, kBytesPerPixel);
                return;
            }
            int const right = x0 + 1 < frame.width ? kBytesPerPixel : 0;
            std::uint8_t const* bottom = y0 + 1 < frame.height ? top + frame.stride : top;
#pragma GCC unroll 4
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                int const upper = top[channel] * (kWeightOne - wx) + top[right + channel] * wx;
                int const lower = bottom[channel] * (kWeightOne - wx) + bottom[right + channel] * wx;
                out[channel] = static_cast<std::uint8_t>(
                    (upper * (kWeightOne - wy) + lower * wy + (1 << (2 * kWeightShift - 1))) >> (2 * kWeightShift));
            }
        }

        inline std::int32_t toFixed(double coordinate)
        {
            double const limit = 1 << 14;
            return roundToInt(std::clamp(coordinate, -limit, limit) * kFixedOne);
        }

        // Column `x` in fixed point, reckoned without overflow for every width.
        inline std::int32_t fixedOf(int x)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << kFixedShift);
        }

        // A fixed-point place held to a side of `size` pixels as sampleBilinear holds it, as its
        // first pixel and the weight (0 .. kWeightOne) towards the next. Where the side has two
        // pixels or more the first is held before the last, with the whole weight on the last,
        // which mixes the same and keeps both pixels inside.
        struct HeldPlace
        {
            HeldPlace(std::int32_t place, int size)
            {
                std::int32_t const held = std::clamp(place, 0, (size - 1) << kFixedShift);
                pixel = std::min(held >> kFixedShift, std::max(size - 2, 0));
                weight = (held - (pixel << kFixedShift)) >> (kFixedShift - kWeightShift);
            }

            int pixel;
            int weight;
        };

        // The luma of a BGRA pixel, 0 .. 255, in 8-bit fixed point.
        inline int artisticLuma(std::uint8_t const* pixel)
        {
            return (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
        }

        inline void copyRow(std::uint8_t const* from, std::uint8_t* to, int count)
        {
            std::memcpy(to, from, static_cast<std::size_t>(count) * kBytesPerPixel);
        }

        // A smooth rise from 0 to 1 over 0 .. 1, held outside.
        inline double smoothStep(double value)
        {
            double const t = std::clamp(value, 0.0, 1.0);
            return t * t * (3.0 - 2.0 * t);
        }

        // A soft front that has passed no pixel at progress 0 and every pixel at 1: the weight at
        // `position` (0 .. 1 along the front's way).
        inline double frontWeight(double progress, double position, double softness)
        {
            return smoothStep((std::clamp(progress, 0.0, 1.0) * (1.0 + softness) - position) / softness);
        }

        // 0 at both ends of the transition and 1 in its middle: how strong a warp is at a progress.
        inline double envelope(double progress)
        {
            return std::sin(std::clamp(progress, 0.0, 1.0) * 3.14159265358979323846);
        }

        // A fixed pseudo-random number in 0 .. 1 for an index and a seed: patterns stay the same
        // for the same frames and progress.
        inline double hashUnit(std::uint32_t index, std::uint32_t seed)
        {
            std::uint32_t value = index * 0x9E3779B1u + seed * 0x85EBCA77u + 0x165667B1u;
            value ^= value >> 15;
            value *= 0x2C1B3C6Du;
            value ^= value >> 12;
            value *= 0x297A2D39u;
            value ^= value >> 15;
            return (value >> 8) / static_cast<double>(1u << 24);
        }

    } // namespace Kernels
} // namespace Proc
} // namespace Zanvel
