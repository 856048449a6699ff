#include "Zanvel/Proc/Kernels/BoxBlur.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // A box's average from its sum: (sum * reciprocal + 2^15) >> 16, reciprocal = 2^16 / (2r + 1).
    std::uint8_t boxAverage(std::uint32_t sum, std::uint32_t reciprocal)
    {
        return static_cast<std::uint8_t>((sum * reciprocal + (1u << 15)) >> 16);
    }

    // One box pass along a line of `count` packed pixels into pixels `outStep` bytes apart, held
    // to the ends. The four channels run side by side.
    void boxLinePlain(std::uint8_t const* in, std::uint8_t* out, int count, int radius, std::uint32_t reciprocal)
    {
        auto const pixelAt = [&](int index) { return in + std::clamp(index, 0, count - 1) * kBytesPerPixel; };
        std::uint32_t sums[kBytesPerPixel] = {};
        for (int index = -radius; index <= radius; ++index) {
            std::uint8_t const* pixel = pixelAt(index);
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                sums[channel] += pixel[channel];
        }
        for (int index = 0; index < count; ++index) {
            std::uint8_t const* entering = pixelAt(index + radius + 1);
            std::uint8_t const* leaving = pixelAt(index - radius);
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                out[index * kBytesPerPixel + channel] = boxAverage(sums[channel], reciprocal);
                sums[channel] += static_cast<std::uint32_t>(entering[channel]) - leaving[channel];
            }
        }
    }

    // One box pass down the columns of `rows` packed rows, a row at a time.
    void boxColumnsPlain(std::uint8_t const* in, std::uint8_t* out, int rowBytes, int rows, int radius,
                         std::uint32_t reciprocal, std::vector<std::uint32_t>& sums)
    {
        auto const rowAt = [&](int y) { return in + static_cast<std::ptrdiff_t>(std::clamp(y, 0, rows - 1)) * rowBytes; };
        sums.assign(static_cast<std::size_t>(rowBytes), 0u);
        for (int y = -radius; y <= radius; ++y) {
            std::uint8_t const* source = rowAt(y);
            for (int index = 0; index < rowBytes; ++index)
                sums[static_cast<std::size_t>(index)] += source[index];
        }
        for (int y = 0; y < rows; ++y) {
            std::uint8_t* target = out + static_cast<std::ptrdiff_t>(y) * rowBytes;
            std::uint8_t const* entering = rowAt(y + radius + 1);
            std::uint8_t const* leaving = rowAt(y - radius);
            for (int index = 0; index < rowBytes; ++index) {
                std::uint32_t& sum = sums[static_cast<std::size_t>(index)];
                target[index] = boxAverage(sum, reciprocal);
                sum += static_cast<std::uint32_t>(entering[index]) - leaving[index];
            }
        }
    }

#if defined(__SSE2__)

    // The sums stay below 2^16 (255 x 255 at most), so they run in 16-bit lanes, and wrap-around
    // on the way does not matter. boxAverage in 16-bit lanes: the high half of the product, plus
    // one where the low half reaches 2^15.
    [[gnu::always_inline]] inline __m128i boxAverageSse2(__m128i sums, __m128i reciprocal)
    {
        return _mm_add_epi16(_mm_mulhi_epu16(sums, reciprocal), _mm_srli_epi16(_mm_mullo_epi16(sums, reciprocal), 15));
    }

    // The pixels at `a` and `b` as 16-bit lanes: a's four channels, then b's.
    [[gnu::always_inline]] inline __m128i pixelPairLanes(std::uint8_t const* a, std::uint8_t const* b)
    {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::memcpy(&first, a, kBytesPerPixel);
        std::memcpy(&second, b, kBytesPerPixel);
        __m128i const packed = _mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second));
        return _mm_unpacklo_epi8(packed, _mm_setzero_si128());
    }

    // boxLinePlain on two lines at once, one in each half of the lanes.
    void boxLinePairSse2(std::uint8_t const* first, std::uint8_t const* second, std::uint8_t* outFirst,
                         std::uint8_t* outSecond, int count, int radius, std::uint32_t reciprocal)
    {
        auto const at = [&](std::uint8_t const* line, int index) {
            return line + std::clamp(index, 0, count - 1) * kBytesPerPixel;
        };
        __m128i const weights = _mm_set1_epi16(static_cast<short>(reciprocal));
        __m128i sums = _mm_setzero_si128();
        for (int index = -radius; index <= radius; ++index)
            sums = _mm_add_epi16(sums, pixelPairLanes(at(first, index), at(second, index)));
        auto const put = [&](int index, __m128i entering, __m128i leaving) {
            __m128i const average = boxAverageSse2(sums, weights);
            __m128i const bytes = _mm_packus_epi16(average, average);
            auto const low = static_cast<std::int32_t>(_mm_cvtsi128_si32(bytes));
            auto const high = static_cast<std::int32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
            std::memcpy(outFirst + index * kBytesPerPixel, &low, kBytesPerPixel);
            std::memcpy(outSecond + index * kBytesPerPixel, &high, kBytesPerPixel);
            sums = _mm_add_epi16(_mm_sub_epi16(sums, leaving), entering);
        };
        // Only the ends need holding; the middle reads straight.
        int const firstFree = std::min(radius, count);
        int const lastFree = count - radius - 1;
        int index = 0;
        for (; index < firstFree; ++index)
            put(index, pixelPairLanes(at(first, index + radius + 1), at(second, index + radius + 1)),
                pixelPairLanes(at(first, index - radius), at(second, index - radius)));
        for (; index < lastFree; ++index) {
            int const entering = (index + radius + 1) * kBytesPerPixel;
            int const leaving = (index - radius) * kBytesPerPixel;
            put(index, pixelPairLanes(first + entering, second + entering), pixelPairLanes(first + leaving, second + leaving));
        }
        for (; index < count; ++index)
            put(index, pixelPairLanes(at(first, index + radius + 1), at(second, index + radius + 1)),
                pixelPairLanes(at(first, index - radius), at(second, index - radius)));
    }

    // boxColumnsPlain sixteen bytes at a time in two registers of 16-bit sums.
    void boxColumnsSse2(std::uint8_t const* in, std::uint8_t* out, int rowBytes, int rows, int radius,
                        std::uint32_t reciprocal, std::vector<std::uint16_t>& sums)
    {
        auto const rowAt = [&](int y) { return in + static_cast<std::ptrdiff_t>(std::clamp(y, 0, rows - 1)) * rowBytes; };
        int const body = vectorBody(rowBytes);
        sums.assign(static_cast<std::size_t>(rowBytes), 0);
        for (int y = -radius; y <= radius; ++y) {
            std::uint8_t const* source = rowAt(y);
            for (int index = 0; index < rowBytes; ++index)
                sums[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(sums[static_cast<std::size_t>(index)] + source[index]);
        }
        __m128i const weights = _mm_set1_epi16(static_cast<short>(reciprocal));
        __m128i const zero = _mm_setzero_si128();
        for (int y = 0; y < rows; ++y) {
            std::uint8_t* target = out + static_cast<std::ptrdiff_t>(y) * rowBytes;
            std::uint8_t const* entering = rowAt(y + radius + 1);
            std::uint8_t const* leaving = rowAt(y - radius);
            for (int index = 0; index < body; index += 16) {
                auto* sum = reinterpret_cast<__m128i*>(sums.data() + index);
                __m128i const low = _mm_loadu_si128(sum);
                __m128i const high = _mm_loadu_si128(sum + 1);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + index),
                                 _mm_packus_epi16(boxAverageSse2(low, weights), boxAverageSse2(high, weights)));
                __m128i const in16 = _mm_loadu_si128(reinterpret_cast<__m128i const*>(entering + index));
                __m128i const out16 = _mm_loadu_si128(reinterpret_cast<__m128i const*>(leaving + index));
                _mm_storeu_si128(sum, _mm_add_epi16(_mm_sub_epi16(low, _mm_unpacklo_epi8(out16, zero)), _mm_unpacklo_epi8(in16, zero)));
                _mm_storeu_si128(sum + 1,
                                 _mm_add_epi16(_mm_sub_epi16(high, _mm_unpackhi_epi8(out16, zero)), _mm_unpackhi_epi8(in16, zero)));
            }
            for (int index = body; index < rowBytes; ++index) {
                std::uint16_t& sum = sums[static_cast<std::size_t>(index)];
                target[index] = boxAverage(sum, reciprocal);
                sum = static_cast<std::uint16_t>(sum + entering[index] - leaving[index]);
            }
        }
    }

#endif

// 1 / (2 * radius + 1) in 16-bit fixed point: a box's sum times it is the box's mean.
std::uint32_t boxReciprocal(int radius)
{
    return (1u << 16) / static_cast<unsigned>(2 * radius + 1);
}

} // namespace

int BoxBlur::start(FrameView const& in, int radius)
{
    width_ = std::max(in.width, 0);
    height_ = std::max(in.height, 0);
    pixels_.resize(static_cast<std::size_t>(width_) * kBytesPerPixel * static_cast<std::size_t>(height_));
    across_.resize(pixels_.size());
    return width_ == 0 || height_ == 0 ? 0 : std::clamp(radius, 0, kMaxBoxRadius);
}

void BoxBlur::copy(FrameView const& in)
{
    std::size_t const rowBytes = static_cast<std::size_t>(width_) * kBytesPerPixel;
    for (int y = 0; y < height_; ++y)
        std::memcpy(&pixels_[rowBytes * static_cast<std::size_t>(y)], in.row(y), rowBytes);
}

void BoxBlur::blurPlain(FrameView const& in, int radius, int passes)
{
    radius = start(in, radius);
    copy(in);
    if (radius == 0)
        return;
    std::uint32_t const reciprocal = boxReciprocal(radius);
    int const rowBytes = width_ * kBytesPerPixel;
    std::vector<std::uint32_t> sums;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height_; ++y) {
            std::size_t const at = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(y);
            boxLinePlain(&pixels_[at], &across_[at], width_, radius, reciprocal);
        }
        boxColumnsPlain(across_.data(), pixels_.data(), rowBytes, height_, radius, reciprocal, sums);
    }
}

#if defined(__SSE2__)

void BoxBlur::blur(FrameView const& in, int radius, int passes)
{
    radius = start(in, radius);
    if (radius == 0 || passes <= 0) {
        copy(in);
        return;
    }
    std::uint32_t const reciprocal = boxReciprocal(radius);
    int const rowBytes = width_ * kBytesPerPixel;
    std::vector<std::uint16_t> sums;
    auto const rowOf = [&](std::vector<std::uint8_t>& rows, int y) {
        return &rows[static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(y)];
    };
    // The first pass reads the picture itself, the others the pass before.
    auto const sourceRow = [&](int pass, int y) { return pass == 0 ? in.row(y) : rowOf(pixels_, y); };
    for (int pass = 0; pass < passes; ++pass) {
        int y = 0;
        for (; y + 1 < height_; y += 2)
            boxLinePairSse2(sourceRow(pass, y), sourceRow(pass, y + 1), rowOf(across_, y), rowOf(across_, y + 1), width_,
                            radius, reciprocal);
        if (y < height_)
            boxLinePlain(sourceRow(pass, y), rowOf(across_, y), width_, radius, reciprocal);
        boxColumnsSse2(across_.data(), pixels_.data(), rowBytes, height_, radius, reciprocal, sums);
    }
}

#else

void BoxBlur::blur(FrameView const& in, int radius, int passes)
{
    blurPlain(in, radius, passes);
}

#endif

FrameView BoxBlur::view() const
{
    return FrameView{pixels_.data(), static_cast<std::ptrdiff_t>(width_) * kBytesPerPixel, width_, height_};
}

int boxRadiusForGaussian(double sigma)
{
    if (!(sigma > 0.0))
        return 0;
    // Three passes of a box w = 2r + 1 wide have the variance 3 (w^2 - 1) / 12.
    double const width = std::sqrt(4.0 * std::min(sigma, 1000.0) * sigma + 1.0);
    return std::clamp(static_cast<int>(std::lround((width - 1.0) * 0.5)), 0, kMaxBoxRadius);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
