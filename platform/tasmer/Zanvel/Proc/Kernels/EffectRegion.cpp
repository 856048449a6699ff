#include "Zanvel/Proc/Kernels/EffectRegion.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // out = the byte-wise extreme of a and b; the body in whole vectors, which the compiler
    // vectorises at -O2, the rest plainly.
    void extremeOfBytes(std::uint8_t const* __restrict a, std::uint8_t const* __restrict b, std::uint8_t* __restrict out,
                        int count, bool dilate)
    {
        int const body = vectorBody(count);
        if (dilate) {
            for (int index = 0; index < body; ++index)
                out[index] = std::max(a[index], b[index]);
            for (int index = body; index < count; ++index)
                out[index] = std::max(a[index], b[index]);
        } else {
            for (int index = 0; index < body; ++index)
                out[index] = std::min(a[index], b[index]);
            for (int index = body; index < count; ++index)
                out[index] = std::min(a[index], b[index]);
        }
    }

    // into = the byte-wise extreme of into and from.
    void accumulateExtreme(std::uint8_t* __restrict into, std::uint8_t const* __restrict from, int count, bool dilate)
    {
        int const body = vectorBody(count);
        if (dilate) {
            for (int index = 0; index < body; ++index)
                into[index] = std::max(into[index], from[index]);
            for (int index = body; index < count; ++index)
                into[index] = std::max(into[index], from[index]);
        } else {
            for (int index = 0; index < body; ++index)
                into[index] = std::min(into[index], from[index]);
            for (int index = body; index < count; ++index)
                into[index] = std::min(into[index], from[index]);
        }
    }

    // Scratch rows of the morphology, one call's worth.
    struct MorphologyRows
    {
        std::vector<std::uint8_t> padded;
        std::vector<std::uint8_t> spans[2];
    };

    // One row's extreme over the `radius` pixels either side, held to the edge. Extremes over
    // spans that double each step (1, 2, 4, ... pixels) until the next would pass the window;
    // the window is then the extreme of two overlapping spans: O(log radius) a pixel.
    void morphologyRow(std::uint8_t const* in, int width, int radius, bool dilate, MorphologyRows& rows,
                       std::uint8_t* out)
    {
        int const window = 2 * radius + 1;
        int const padded = width + 2 * radius;
        rows.padded.resize(static_cast<std::size_t>(padded) * kBytesPerPixel);
        for (std::vector<std::uint8_t>& span : rows.spans)
            span.resize(rows.padded.size());
        for (int x = 0; x < radius; ++x) {
            std::memcpy(&rows.padded[static_cast<std::size_t>(x) * kBytesPerPixel], in, kBytesPerPixel);
            std::memcpy(&rows.padded[static_cast<std::size_t>(radius + width + x) * kBytesPerPixel],
                        in + (width - 1) * kBytesPerPixel, kBytesPerPixel);
        }
        std::memcpy(&rows.padded[static_cast<std::size_t>(radius) * kBytesPerPixel], in,
                    static_cast<std::size_t>(width) * kBytesPerPixel);
        // `spans` holds at pixel i the extreme of pixels i .. i + span - 1.
        std::uint8_t const* spans = rows.padded.data();
        int span = 1;
        for (int next = 0; span * 2 <= window; span *= 2, next ^= 1) {
            std::uint8_t* doubled = rows.spans[next].data();
            extremeOfBytes(spans, spans + span * kBytesPerPixel, doubled, (padded - 2 * span + 1) * kBytesPerPixel, dilate);
            spans = doubled;
        }
        extremeOfBytes(spans, spans + (window - span) * kBytesPerPixel, out, width * kBytesPerPixel, dilate);
    }

    int lumaOfPixel(std::uint8_t const* pixel)
    {
        return (29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8;
    }

    // A rectangle or ellipse, in pixels.
    struct CensorPixels
    {
        double left, top, right, bottom;
        bool round;

        // Inside: negative; outside: positive, roughly in pixels from the edge.
        double distance(double x, double y) const
        {
            if (!round)
                return std::max({left - x, x - right, top - y, y - bottom});
            double const rx = std::max((right - left) * 0.5, 0.5);
            double const ry = std::max((bottom - top) * 0.5, 0.5);
            double const dx = (x - (left + right) * 0.5) / rx;
            double const dy = (y - (top + bottom) * 0.5) / ry;
            return (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
        }
    };

} // namespace

void drawMorphology(PictureFrames const& frames, RowRange rows, int radius, bool dilate)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    if (radius <= 0 || rows.begin >= rows.end || width <= 0) {
        for (int y = rows.begin; y < rows.end; ++y)
            copyRow(frames.in.row(y), frames.out.row(y), width);
        return;
    }
    // Down the columns by van Herk and Gil-Werman: the rows from `radius` above the first output
    // row to `radius` below the last, held to the frame, fall into blocks of one window's
    // height. The window of output row o starts at block row o: it takes the extreme of the
    // rows from there to its block's end (the block's suffix) and of the next block's rows up
    // to its own end (that block's prefix), three extremes a byte whatever the radius.
    int const window = 2 * radius + 1;
    int const count = rows.end - rows.begin;
    int const bytes = width * kBytesPerPixel;
    std::size_t const rowBytes = static_cast<std::size_t>(bytes);
    MorphologyRows scratch;
    // A block's rows taken to their extreme across, its suffixes, and the running prefix.
    std::vector<std::uint8_t> block(rowBytes * static_cast<std::size_t>(window));
    std::vector<std::uint8_t> suffixes(block.size());
    std::vector<std::uint8_t> prefix(rowBytes);
    auto const blockRow = [&](std::vector<std::uint8_t>& rowsOf, int index) {
        return &rowsOf[rowBytes * static_cast<std::size_t>(index)];
    };
    auto const loadBlock = [&](int firstVirtualRow) {
        for (int index = 0; index < window; ++index) {
            int const y = std::clamp(rows.begin - radius + firstVirtualRow + index, 0, height - 1);
            morphologyRow(frames.in.row(y), width, radius, dilate, scratch, blockRow(block, index));
        }
    };
    auto const makeSuffixes = [&]() {
        std::memcpy(blockRow(suffixes, window - 1), blockRow(block, window - 1), rowBytes);
        for (int index = window - 2; index >= 0; --index)
            extremeOfBytes(blockRow(block, index), blockRow(suffixes, index + 1), blockRow(suffixes, index), bytes, dilate);
    };
    loadBlock(0);
    makeSuffixes();
    for (int first = 0; first < count; first += window) {
        // The next block's rows give the prefixes of the windows that start in this one.
        loadBlock(first + window);
        for (int offset = 0; offset < window && first + offset < count; ++offset) {
            std::uint8_t* out = frames.out.row(rows.begin + first + offset);
            if (offset == 0) {
                std::memcpy(out, blockRow(suffixes, 0), rowBytes);
                continue;
            }
            std::uint8_t const* entering = blockRow(block, offset - 1);
            if (offset == 1)
                std::memcpy(prefix.data(), entering, rowBytes);
            else
                accumulateExtreme(prefix.data(), entering, bytes, dilate);
            extremeOfBytes(blockRow(suffixes, offset), prefix.data(), out, bytes, dilate);
        }
        if (first + window < count)
            makeSuffixes();
    }
}

namespace {

    void unsharpPixel(std::uint8_t const* in, std::uint8_t const* soft, std::uint8_t* out, int gain)
    {
        // Rounded to the nearest, halves away from zero.
        int const difference = (lumaOfPixel(in) - lumaOfPixel(soft)) * gain;
        int const lift = difference >= 0 ? (difference + kWeightOne / 2) >> kWeightShift
                                         : -((-difference + kWeightOne / 2) >> kWeightShift);
        for (int channel = 0; channel < 3; ++channel)
            out[channel] = static_cast<std::uint8_t>(std::clamp(in[channel] + lift, 0, 255));
        out[3] = in[3];
    }

#if defined(__SSE2__)

    // The lumas of four pixels, each in both 32-bit lanes of its pair: the pixel's weighted
    // blue and green summed in one lane of a multiply-add, its red in the next.
    [[gnu::always_inline]] inline void unsharpLumasSse2(__m128i pixels, __m128i& low, __m128i& high)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i const weights = _mm_setr_epi16(29, 150, 77, 0, 29, 150, 77, 0);
        auto const pairs = [&](__m128i half) {
            __m128i const sums = _mm_madd_epi16(half, weights);
            return _mm_srli_epi32(_mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1))), 8);
        };
        low = pairs(_mm_unpacklo_epi8(pixels, zero));
        high = pairs(_mm_unpackhi_epi8(pixels, zero));
    }

    // unsharpPixel for four pixels. The lift of a pixel is at most 5 x 255 either way, so it
    // and the channels plus it stay within 16-bit lanes.
    void unsharpFourSse2(std::uint8_t const* in, std::uint8_t const* soft, std::uint8_t* out, __m128i gain)
    {
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in));
        __m128i sharpLow, sharpHigh, softLow, softHigh;
        unsharpLumasSse2(pixels, sharpLow, sharpHigh);
        unsharpLumasSse2(_mm_loadu_si128(reinterpret_cast<__m128i const*>(soft)), softLow, softHigh);
        auto const lift = [&](__m128i sharp, __m128i blurred) {
            // The luma differences fit 16 bits, so a multiply-add with the gain's low half multiplies them.
            __m128i const difference = _mm_madd_epi16(_mm_sub_epi32(sharp, blurred), gain);
            __m128i const sign = _mm_srai_epi32(difference, 31);
            __m128i const size = _mm_sub_epi32(_mm_xor_si128(difference, sign), sign);
            __m128i const rounded = _mm_srli_epi32(_mm_add_epi32(size, _mm_set1_epi32(kWeightOne / 2)), kWeightShift);
            return _mm_sub_epi32(_mm_xor_si128(rounded, sign), sign);
        };
        // 16-bit lifts, two lanes a pixel, then four.
        __m128i const lifts = _mm_packs_epi32(lift(sharpLow, softLow), lift(sharpHigh, softHigh));
        __m128i const zero = _mm_setzero_si128();
        __m128i const low = _mm_add_epi16(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi16(lifts, lifts));
        __m128i const high = _mm_add_epi16(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi16(lifts, lifts));
        __m128i const alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        __m128i const sharpened = _mm_packus_epi16(low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_and_si128(pixels, alpha), _mm_andnot_si128(alpha, sharpened)));
    }

#endif

    template <bool kVector>
    void drawUnsharpRows(PictureFrames const& frames, RowRange rows, FrameView const& blurred, double amount)
    {
        int const gain = static_cast<int>(std::lround(std::clamp(amount, 0.0, 5.0) * kWeightOne));
        int const width = frames.in.width;
#if defined(__SSE2__)
        __m128i const gainLanes = _mm_set1_epi32(gain);
#endif
        for (int y = rows.begin; y < rows.end; ++y) {
            std::uint8_t const* in = frames.in.row(y);
            std::uint8_t const* soft = blurred.row(y);
            std::uint8_t* out = frames.out.row(y);
            int x = 0;
#if defined(__SSE2__)
            for (; kVector && x + 4 <= width; x += 4)
                unsharpFourSse2(in + x * kBytesPerPixel, soft + x * kBytesPerPixel, out + x * kBytesPerPixel, gainLanes);
#endif
            for (; x < width; ++x)
                unsharpPixel(in + x * kBytesPerPixel, soft + x * kBytesPerPixel, out + x * kBytesPerPixel, gain);
        }
    }

} // namespace

void drawUnsharp(PictureFrames const& frames, RowRange rows, FrameView const& blurred, double amount)
{
    drawUnsharpRows<true>(frames, rows, blurred, amount);
}

void drawUnsharpPlain(PictureFrames const& frames, RowRange rows, FrameView const& blurred, double amount)
{
    drawUnsharpRows<false>(frames, rows, blurred, amount);
}

void drawTiltShift(PictureFrames const& frames, RowRange rows, FrameView const& blurred, TiltShiftBand const& band)
{
    int const width = frames.in.width;
    double const across = 1.0 / std::max(width, 1);
    double const down = 1.0 / std::max(frames.in.height, 1);
    double const upperNorm = 1.0 / std::max(std::hypot(band.upper[0], band.upper[1]), 1e-9);
    double const lowerNorm = 1.0 / std::max(std::hypot(band.lower[0], band.lower[1]), 1e-9);
    // Weight units per frame fraction beyond the nearer line.
    double const toWeight = kWeightOne / std::max(band.softness, 1e-6);
    // Both distances grow along a row by a fixed step.
    double const upperStep = band.upper[0] * across * upperNorm;
    double const lowerStep = band.lower[0] * across * lowerNorm;
    for (int y = rows.begin; y < rows.end; ++y) {
        double const fy = (y + 0.5) * down;
        // Distances from both lines, in frame fractions; on one side of both, outside the band.
        double fromUpper = (band.upper[0] * 0.5 * across + band.upper[1] * fy + band.upper[2]) * upperNorm;
        double fromLower = (band.lower[0] * 0.5 * across + band.lower[1] * fy + band.lower[2]) * lowerNorm;
        std::uint8_t const* sharp = frames.in.row(y);
        std::uint8_t const* blur = blurred.row(y);
        std::uint8_t* out = frames.out.row(y);
        auto const weightAt = [&] {
            double const outside = (fromUpper > 0.0) == (fromLower > 0.0) ? std::min(std::fabs(fromUpper), std::fabs(fromLower)) : 0.0;
            return static_cast<int>(std::min(outside * toWeight + 0.5, static_cast<double>(kWeightOne)));
        };
        if (upperStep == 0.0 && lowerStep == 0.0) {
            // Level lines: the whole row has one weight.
            mixRowUniformFastest(sharp, blur, out, width, weightAt());
            continue;
        }
        for (int x = 0; x < width; ++x, fromUpper += upperStep, fromLower += lowerStep) {
            int const weight = weightAt();
            int const at = x * kBytesPerPixel;
            if (weight == 0 || weight == kWeightOne) {
                std::memcpy(out + at, (weight == 0 ? sharp : blur) + at, kBytesPerPixel);
                continue;
            }
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                out[at + channel] = mixByte(sharp[at + channel], blur[at + channel], weight);
        }
    }
}

void drawCensor(PictureFrames const& frames, RowRange rows, FrameView const& blurred, CensorShape const& shape)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    CensorPixels const area{shape.left * width, shape.top * height, shape.right * width, shape.bottom * height, shape.round};
    int const fillWeight = weightOf(shape.opacity);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* in = frames.in.row(y);
        std::uint8_t const* blur = blurred.data ? blurred.row(y) : nullptr;
        std::uint8_t* out = frames.out.row(y);
        for (int x = 0; x < width; ++x) {
            int const at = x * kBytesPerPixel;
            double const distance = area.distance(x + 0.5, y + 0.5);
            bool const covered = (distance < 0.0) != shape.inverted;
            std::uint8_t const* fill = blur ? blur + at : shape.matteColour;
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                out[at + channel] = covered ? mixByte(in[at + channel], fill[channel], fillWeight) : in[at + channel];
            if (shape.borderPixels > 0 && std::fabs(distance) < shape.borderPixels * 0.5) {
                for (int channel = 0; channel < 3; ++channel)
                    out[at + channel] = shape.borderColour[channel];
            }
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
