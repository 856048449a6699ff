#include "Zanvel/Proc/Kernels/BoxBlur.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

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

    // 1 / (2 * radius + 1) in 16-bit fixed point: a box's sum times it is the box's mean.
    std::uint32_t boxReciprocal(int radius)
    {
        return (1u << 16) / static_cast<unsigned>(2 * radius + 1);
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

    // Pixels k .. k + 3 of two lines, entering minus leaving, as four registers of 16-bit lanes:
    // the first line's pixel k, then the second's, in register k.
    [[gnu::always_inline]] inline void pairChangesOfFour(std::uint8_t const* firstIn, std::uint8_t const* secondIn,
                                                         std::uint8_t const* firstOut, std::uint8_t const* secondOut,
                                                         __m128i (&changes)[4])
    {
        __m128i const zero = _mm_setzero_si128();
        auto const load = [](std::uint8_t const* at) { return _mm_loadu_si128(reinterpret_cast<__m128i const*>(at)); };
        __m128i const firstEntering = load(firstIn);
        __m128i const firstLeaving = load(firstOut);
        __m128i const secondEntering = load(secondIn);
        __m128i const secondLeaving = load(secondOut);
        __m128i const firstLow = _mm_sub_epi16(_mm_unpacklo_epi8(firstEntering, zero), _mm_unpacklo_epi8(firstLeaving, zero));
        __m128i const firstHigh = _mm_sub_epi16(_mm_unpackhi_epi8(firstEntering, zero), _mm_unpackhi_epi8(firstLeaving, zero));
        __m128i const secondLow = _mm_sub_epi16(_mm_unpacklo_epi8(secondEntering, zero), _mm_unpacklo_epi8(secondLeaving, zero));
        __m128i const secondHigh = _mm_sub_epi16(_mm_unpackhi_epi8(secondEntering, zero), _mm_unpackhi_epi8(secondLeaving, zero));
        changes[0] = _mm_unpacklo_epi64(firstLow, secondLow);
        changes[1] = _mm_unpackhi_epi64(firstLow, secondLow);
        changes[2] = _mm_unpacklo_epi64(firstHigh, secondHigh);
        changes[3] = _mm_unpackhi_epi64(firstHigh, secondHigh);
    }

    // boxLinePlain on two lines at once, one in each half of the lanes; in the middle, where
    // no end is held, four pixels a step.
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
        for (; index + 4 <= lastFree; index += 4) {
            int const entering = (index + radius + 1) * kBytesPerPixel;
            int const leaving = (index - radius) * kBytesPerPixel;
            __m128i changes[4];
            pairChangesOfFour(first + entering, second + entering, first + leaving, second + leaving, changes);
            __m128i averages[4];
            for (int step = 0; step < 4; ++step) {
                averages[step] = boxAverageSse2(sums, weights);
                sums = _mm_add_epi16(sums, changes[step]);
            }
            // Pixels first 0, second 0, first 1, second 1 and so on, then sorted by line.
            __m128i const front = _mm_shuffle_epi32(_mm_packus_epi16(averages[0], averages[1]), _MM_SHUFFLE(3, 1, 2, 0));
            __m128i const back = _mm_shuffle_epi32(_mm_packus_epi16(averages[2], averages[3]), _MM_SHUFFLE(3, 1, 2, 0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(outFirst + index * kBytesPerPixel), _mm_unpacklo_epi64(front, back));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(outSecond + index * kBytesPerPixel), _mm_unpackhi_epi64(front, back));
        }
        for (; index < lastFree; ++index) {
            int const entering = (index + radius + 1) * kBytesPerPixel;
            int const leaving = (index - radius) * kBytesPerPixel;
            put(index, pixelPairLanes(first + entering, second + entering), pixelPairLanes(first + leaving, second + leaving));
        }
        for (; index < count; ++index)
            put(index, pixelPairLanes(at(first, index + radius + 1), at(second, index + radius + 1)),
                pixelPairLanes(at(first, index - radius), at(second, index - radius)));
    }

    // One output row of a pass down the columns: the box averages of `sums` (16-bit, one a
    // byte of the row) into `target`, then the sums moved on a row.
    void boxColumnRowSse2(std::uint16_t* sums, std::uint8_t const* entering, std::uint8_t const* leaving, std::uint8_t* target,
                          int rowBytes, std::uint32_t reciprocal)
    {
        __m128i const weights = _mm_set1_epi16(static_cast<short>(reciprocal));
        __m128i const zero = _mm_setzero_si128();
        int const body = vectorBody(rowBytes);
        for (int index = 0; index < body; index += 16) {
            auto* sum = reinterpret_cast<__m128i*>(sums + index);
            __m128i const low = _mm_loadu_si128(sum);
            __m128i const high = _mm_loadu_si128(sum + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + index),
                             _mm_packus_epi16(boxAverageSse2(low, weights), boxAverageSse2(high, weights)));
            __m128i const in16 = _mm_loadu_si128(reinterpret_cast<__m128i const*>(entering + index));
            __m128i const out16 = _mm_loadu_si128(reinterpret_cast<__m128i const*>(leaving + index));
            _mm_storeu_si128(sum, _mm_add_epi16(_mm_sub_epi16(low, _mm_unpacklo_epi8(out16, zero)), _mm_unpacklo_epi8(in16, zero)));
            _mm_storeu_si128(sum + 1, _mm_add_epi16(_mm_sub_epi16(high, _mm_unpackhi_epi8(out16, zero)), _mm_unpackhi_epi8(in16, zero)));
        }
        for (int index = body; index < rowBytes; ++index) {
            std::uint16_t& sum = sums[index];
            target[index] = boxAverage(sum, reciprocal);
            sum = static_cast<std::uint16_t>(sum + entering[index] - leaving[index]);
        }
    }

    // One pass of the box across and then down that draws its rows one after the other, reading
    // the rows of its source in order: the rows across go into a ring of the 2 * radius + 3 that
    // the running sums down still need (made in pairs, up to one past the entering row, while the
    // leaving row 2 * radius + 1 above it is still needed), which stays in the cache.
    class StreamedPass
    {
    public:
        using Source = std::function<std::uint8_t const*(int y)>;

        // `source(y)` gives row y of the source, asked for in order from 0, each row once; the
        // rows of two calls one after the other are both alive.
        StreamedPass(BoxPassRows& rows, int width, int height, int radius, Source source)
            : rows_(rows)
            , width_(width)
            , height_(height)
            , radius_(radius)
            , rowBytes_(width * kBytesPerPixel)
            , ringRows_(2 * radius + 3)
            , reciprocal_(boxReciprocal(radius))
            , source_(std::move(source))
        {
            rows_.across.resize(static_cast<std::size_t>(ringRows_) * static_cast<std::size_t>(rowBytes_));
            makeUpTo(radius);
            rows_.sums.assign(static_cast<std::size_t>(rowBytes_), 0);
            std::uint16_t* sums = rows_.sums.data();
            for (int y = -radius; y <= radius; ++y) {
                std::uint8_t const* row = ringRow(y);
                for (int index = 0; index < rowBytes_; ++index)
                    sums[index] = static_cast<std::uint16_t>(sums[index] + row[index]);
            }
        }

        // Draws the next row into `target`.
        void next(std::uint8_t* target)
        {
            int const y = drawn_++;
            makeUpTo(y + radius_ + 1);
            boxColumnRowSse2(rows_.sums.data(), ringRow(y + radius_ + 1), ringRow(y - radius_), target, rowBytes_, reciprocal_);
        }

    private:
        std::uint8_t* ringRow(int y) const
        {
            auto const slot = static_cast<std::size_t>(std::clamp(y, 0, height_ - 1) % ringRows_);
            return &rows_.across[slot * static_cast<std::size_t>(rowBytes_)];
        }

        void makeUpTo(int last)
        {
            for (last = std::min(last, height_ - 1); made_ <= last;) {
                std::uint8_t const* first = source_(made_);
                if (made_ + 1 < height_) {
                    std::uint8_t const* second = source_(made_ + 1);
                    boxLinePairSse2(first, second, ringRow(made_), ringRow(made_ + 1), width_, radius_, reciprocal_);
                    made_ += 2;
                } else {
                    boxLinePlain(first, ringRow(made_), width_, radius_, reciprocal_);
                    ++made_;
                }
            }
        }

        BoxPassRows& rows_;
        int width_;
        int height_;
        int radius_;
        int rowBytes_;
        int ringRows_;
        std::uint32_t reciprocal_;
        Source source_;
        // Rows made across, and rows drawn.
        int made_ = 0;
        int drawn_ = 0;
    };

#endif

// Copies the rows of `in` into `out`, a frame of its size.
void copyFrame(FrameView const& in, MutableFrameView const& out)
{
    if (in.width <= 0)
        return;
    for (int y = 0; y < in.height; ++y)
        copyRow(in.row(y), out.row(y), in.width);
}

} // namespace

int BoxBlur::start(FrameView const& in, int radius)
{
    width_ = std::max(in.width, 0);
    height_ = std::max(in.height, 0);
    pixels_.resize(static_cast<std::size_t>(width_) * kBytesPerPixel * static_cast<std::size_t>(height_));
    return width_ == 0 || height_ == 0 ? 0 : std::clamp(radius, 0, kMaxBoxRadius);
}

MutableFrameView BoxBlur::frame()
{
    return MutableFrameView{pixels_.data(), static_cast<std::ptrdiff_t>(width_) * kBytesPerPixel, width_, height_};
}

void BoxBlur::blurPlain(FrameView const& in, int radius, int passes)
{
    radius = start(in, radius);
    copyFrame(in, frame());
    if (radius == 0)
        return;
    std::uint32_t const reciprocal = boxReciprocal(radius);
    int const rowBytes = width_ * kBytesPerPixel;
    std::vector<std::uint8_t> across(pixels_.size());
    std::vector<std::uint32_t> sums;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height_; ++y) {
            std::size_t const at = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(y);
            boxLinePlain(&pixels_[at], &across[at], width_, radius, reciprocal);
        }
        boxColumnsPlain(across.data(), pixels_.data(), rowBytes, height_, radius, reciprocal, sums);
    }
}

void BoxBlur::blur(FrameView const& in, int radius, int passes)
{
    radius = start(in, radius);
    blurInto(in, frame(), radius, passes);
}

#if defined(__SSE2__)

void BoxBlur::blurInto(FrameView const& in, MutableFrameView const& out, int radius, int passes)
{
    radius = in.width <= 0 || in.height <= 0 ? 0 : std::clamp(radius, 0, kMaxBoxRadius);
    if (radius == 0 || passes <= 0) {
        copyFrame(in, out);
        return;
    }
    // The passes run together, each drawing its rows as the next one reads them, so that only
    // the last one writes a whole frame.
    passRows_.resize(static_cast<std::size_t>(passes));
    std::vector<std::unique_ptr<StreamedPass>> chain;
    for (int pass = 0; pass < passes; ++pass) {
        StreamedPass::Source source = [&in](int y) { return in.row(y); };
        if (pass > 0) {
            BoxPassRows& rows = passRows_[static_cast<std::size_t>(pass - 1)];
            rows.out.resize(2 * static_cast<std::size_t>(in.width) * kBytesPerPixel);
            StreamedPass* before = chain.back().get();
            source = [&rows, before, rowBytes = static_cast<std::size_t>(in.width) * kBytesPerPixel](int y) {
                std::uint8_t* row = &rows.out[static_cast<std::size_t>(y % 2) * rowBytes];
                before->next(row);
                return row;
            };
        }
        chain.push_back(std::make_unique<StreamedPass>(passRows_[static_cast<std::size_t>(pass)], in.width, in.height, radius,
                                                       std::move(source)));
    }
    for (int y = 0; y < in.height; ++y)
        chain.back()->next(out.row(y));
}

#else

void BoxBlur::blurInto(FrameView const& in, MutableFrameView const& out, int radius, int passes)
{
    BoxBlur plain;
    plain.blurPlain(in, radius, passes);
    copyFrame(plain.view(), out);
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
