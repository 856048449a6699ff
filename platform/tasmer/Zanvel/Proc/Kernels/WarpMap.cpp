#include "Zanvel/Proc/Kernels/WarpMap.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {

namespace {

    // A place's index sits above its weight, which runs to kWeightOne inclusive.
    int constexpr kPlaceShift = kWeightShift + 1;
    std::int32_t constexpr kPlaceWeightMask = (1 << kPlaceShift) - 1;

    // One coordinate of a place, held to the side as HeldPlace holds it, packed.
    std::int32_t heldPlace(std::int32_t fixed, int size)
    {
        HeldPlace const place(fixed, size);
        return (place.pixel << kPlaceShift) | place.weight;
    }

    // The bilinear mix of sampleBilinear from the top left pixel of the four: the rows mixed
    // across, then down with rounding, exact in whole numbers.
    void mixPlace(std::uint8_t const* top, std::ptrdiff_t right, std::ptrdiff_t down, int wx, int wy, std::uint8_t* out)
    {
        std::uint8_t const* bottom = top + down;
        for (int channel = 0; channel < kBytesPerPixel; ++channel) {
            int const upper = top[channel] * (kWeightOne - wx) + top[right + channel] * wx;
            int const lower = bottom[channel] * (kWeightOne - wx) + bottom[right + channel] * wx;
            out[channel] = static_cast<std::uint8_t>(
                (upper * (kWeightOne - wy) + lower * wy + (1 << (2 * kWeightShift - 1))) >> (2 * kWeightShift));
        }
    }

    // Draws the places of one row of `count` pixels, each pixel on its own.
    void drawPlacesPlain(FrameView const& in, std::int32_t const* places, int count, std::uint8_t* out)
    {
        std::ptrdiff_t const right = in.width > 1 ? kBytesPerPixel : 0;
        std::ptrdiff_t const down = in.height > 1 ? in.stride : 0;
        for (int x = 0; x < count; ++x, places += 2, out += kBytesPerPixel) {
            std::uint8_t const* top = in.row(places[1] >> kPlaceShift) + (places[0] >> kPlaceShift) * kBytesPerPixel;
            mixPlace(top, right, down, places[0] & kPlaceWeightMask, places[1] & kPlaceWeightMask, out);
        }
    }

    // How far ahead in a row the lower pixels of the places are asked of the cache: the upper
    // ones were mostly read for the row above.
    int constexpr kPrefetchAhead = 32;

#if defined(__SSE2__)

    // Where a map bends the rows, a row's places cross the picture's rows in runs too short for
    // the processor to foresee, and the next output row reads mostly the lines two rows below
    // them (the two rows it mixes lie one further down): those are asked of the cache a row
    // ahead, once for each line's worth of pixels, at each place `x` that is a multiple of it.
    void fetchForNextRow(FrameView const& in, std::int32_t const* places, int x)
    {
        int constexpr kPixelsALine = 16;
        if (x % kPixelsALine != 0)
            return;
        int const row = std::min((places[2 * x + 1] >> kPlaceShift) + 2, in.height - 1);
        __builtin_prefetch(in.row(row) + (places[2 * x] >> kPlaceShift) * kBytesPerPixel);
    }

    // Two places at once, as mixPlace gives them, in 16-bit lanes: the first's channels in
    // lanes 0 .. 3, the second's in 4 .. 7, `first` and `second` their top left pixels and
    // `places` their x0 y0 x1 y1. Every product and sum stays below 2^16: the mix down is split
    // into the high and the low byte of each row's mix across.
    [[gnu::always_inline]] inline void drawPlacePairAtSse2(std::uint8_t const* first, std::uint8_t const* second,
                                                           std::ptrdiff_t stride, __m128i places, std::uint8_t* out)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i const one = _mm_set1_epi16(kWeightOne);
        __m128i const lowByte = _mm_set1_epi16(0xFF);
        // x0 y0 x1 y1 weights, then each weight in the four lanes of its place.
        __m128i const weights = _mm_and_si128(places, _mm_set1_epi32(kPlaceWeightMask));
        __m128i const packed = _mm_packs_epi32(weights, weights);
        __m128i const across = _mm_shufflehi_epi16(_mm_shufflelo_epi16(packed, 0x00), 0xAA);
        __m128i const downward = _mm_shufflehi_epi16(_mm_shufflelo_epi16(packed, 0x55), 0xFF);
        // Each register: the first place's left pixel, the second's, the first's right, the second's.
        __m128i const top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first)),
                                               _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second)));
        __m128i const bottom = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first + stride)),
                                                  _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second + stride)));
        __m128i const keepAcross = _mm_sub_epi16(one, across);
        __m128i const upper = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), keepAcross),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), across));
        __m128i const lower = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), keepAcross),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), across));
        // (upper * keep + lower * weight + 2^15) >> 16 = (high + (low >> 8) + 128) >> 8 with high
        // and low the mixes down of the rows' high and low bytes.
        __m128i const keepDown = _mm_sub_epi16(one, downward);
        __m128i const high = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(upper, 8), keepDown),
                                           _mm_mullo_epi16(_mm_srli_epi16(lower, 8), downward));
        __m128i const low = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(upper, lowByte), keepDown),
                                          _mm_mullo_epi16(_mm_and_si128(lower, lowByte), downward));
        __m128i const sum = _mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(low, 8)), _mm_set1_epi16(128));
        __m128i const mixed = _mm_srli_epi16(sum, 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(mixed, mixed));
    }

    void drawPlacePairSse2(FrameView const& in, std::int32_t const* places, std::uint8_t* out)
    {
        std::uint8_t const* first = in.row(places[1] >> kPlaceShift) + (places[0] >> kPlaceShift) * kBytesPerPixel;
        std::uint8_t const* second = in.row(places[3] >> kPlaceShift) + (places[2] >> kPlaceShift) * kBytesPerPixel;
        drawPlacePairAtSse2(first, second, in.stride, _mm_loadu_si128(reinterpret_cast<__m128i const*>(places)), out);
    }

    // Whether the byte offsets of a frame's pixels are the 16-bit products drawPlacesSse2 works
    // them out by: x * 4 + y * stride, each factor below 2^15.
    bool fitsShortOffsets(FrameView const& in)
    {
        return in.width < (1 << 13) && in.height < (1 << 15) && in.stride < (1 << 15);
    }

    void drawPlacesSse2(FrameView const& in, std::int32_t const* places, int count, std::uint8_t* out)
    {
        int x = 0;
        if (fitsShortOffsets(in)) {
            __m128i const factors = _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(in.stride) << 16) | kBytesPerPixel));
            for (; x + 3 < count; x += 4) {
                if (x % 8 == 0) {
                    int const ahead = std::min(x + kPrefetchAhead, count - 1);
                    __builtin_prefetch(in.row((places[2 * ahead + 1] >> kPlaceShift) + 1) + (places[2 * ahead] >> kPlaceShift) * kBytesPerPixel);
                }
                fetchForNextRow(in, places, x);
                __m128i const front = _mm_loadu_si128(reinterpret_cast<__m128i const*>(places + 2 * x));
                __m128i const back = _mm_loadu_si128(reinterpret_cast<__m128i const*>(places + 2 * x + 4));
                // The pixel indices x0 y0 .. x3 y3 as 16-bit words, and their byte offsets.
                __m128i const indices = _mm_packs_epi32(_mm_srai_epi32(front, kPlaceShift), _mm_srai_epi32(back, kPlaceShift));
                alignas(16) std::int32_t offsets[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(offsets), _mm_madd_epi16(indices, factors));
                std::uint8_t* target = out + x * kBytesPerPixel;
                drawPlacePairAtSse2(in.data + offsets[0], in.data + offsets[1], in.stride, front, target);
                drawPlacePairAtSse2(in.data + offsets[2], in.data + offsets[3], in.stride, back, target + 2 * kBytesPerPixel);
            }
        }
        for (; x + 1 < count; x += 2)
            drawPlacePairSse2(in, places + 2 * x, out + x * kBytesPerPixel);
        drawPlacesPlain(in, places + 2 * x, count - x, out + x * kBytesPerPixel);
    }

#endif

#if defined(__x86_64__)

    // drawPlacePairSse2 for four places, two in each half of the registers.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void drawPlaceFourAvx2(FrameView const& in, std::int32_t const* places,
                                                                                          std::uint8_t* out)
    {
        __m256i const zero = _mm256_setzero_si256();
        __m256i const one = _mm256_set1_epi16(kWeightOne);
        __m256i const lowByte = _mm256_set1_epi16(0xFF);
        __m256i const weights = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(places)),
                                                 _mm256_set1_epi32(kPlaceWeightMask));
        __m256i const packed = _mm256_packs_epi32(weights, weights);
        __m256i const across = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(packed, 0x00), 0xAA);
        __m256i const downward = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(packed, 0x55), 0xFF);

        std::uint8_t const* corners[4];
        for (int place = 0; place < 4; ++place) {
            corners[place] = in.row(places[2 * place + 1] >> kPlaceShift) + (places[2 * place] >> kPlaceShift) * kBytesPerPixel;
        }
        auto const pairOf = [](std::uint8_t const* first, std::uint8_t const* second) {
            return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(first)),
                                      _mm_loadl_epi64(reinterpret_cast<__m128i const*>(second)));
        };
        __m256i const top = _mm256_inserti128_si256(_mm256_castsi128_si256(pairOf(corners[0], corners[1])),
                                                    pairOf(corners[2], corners[3]), 1);
        __m256i const bottom = _mm256_inserti128_si256(
            _mm256_castsi128_si256(pairOf(corners[0] + in.stride, corners[1] + in.stride)),
            pairOf(corners[2] + in.stride, corners[3] + in.stride), 1);
        __m256i const keepAcross = _mm256_sub_epi16(one, across);
        __m256i const upper = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), keepAcross),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(top, zero), across));
        __m256i const lower = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(bottom, zero), keepAcross),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(bottom, zero), across));
        __m256i const keepDown = _mm256_sub_epi16(one, downward);
        __m256i const high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(upper, 8), keepDown),
                                              _mm256_mullo_epi16(_mm256_srli_epi16(lower, 8), downward));
        __m256i const low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(upper, lowByte), keepDown),
                                             _mm256_mullo_epi16(_mm256_and_si256(lower, lowByte), downward));
        __m256i const sum = _mm256_add_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(low, 8)), _mm256_set1_epi16(128));
        __m256i const mixed = _mm256_srli_epi16(sum, 8);
        // Each half holds two pixels twice; the first copies of both halves are the four.
        __m256i const pixels = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(pixels));
    }

    __attribute__((target("avx2"))) void drawPlacesAvx2(FrameView const& in, std::int32_t const* places, int count, std::uint8_t* out)
    {
        int x = 0;
        for (; x + 7 < count; x += 8) {
            int const ahead = std::min(x + kPrefetchAhead, count - 1);
            __builtin_prefetch(in.row((places[2 * ahead + 1] >> kPlaceShift) + 1) + (places[2 * ahead] >> kPlaceShift) * kBytesPerPixel);
            fetchForNextRow(in, places, x);
            drawPlaceFourAvx2(in, places + 2 * x, out + x * kBytesPerPixel);
            drawPlaceFourAvx2(in, places + 2 * x + 8, out + (x + 4) * kBytesPerPixel);
        }
        drawPlacesPlain(in, places + 2 * x, count - x, out + x * kBytesPerPixel);
    }

#endif

    // The code that draws a row of places, by the kind of code.
    using DrawPlaces = void (*)(FrameView const& in, std::int32_t const* places, int count, std::uint8_t* out);

    DrawPlaces drawPlacesWith(VectorCode code, FrameView const& in)
    {
        // The vector code reads two pixels across and down from each place.
        if (in.width < 2 || in.height < 2 || !vectorCodeRuns(code))
            return &drawPlacesPlain;
        switch (code) {
        case VectorCode::Plain:
            return &drawPlacesPlain;
        case VectorCode::Sse2:
#if defined(__SSE2__)
            return &drawPlacesSse2;
#else
            return &drawPlacesPlain;
#endif
        case VectorCode::Avx2:
        case VectorCode::Avx512:
#if defined(__x86_64__)
            return &drawPlacesAvx2;
#else
            return &drawPlacesPlain;
#endif
        }
        return &drawPlacesPlain;
    }

} // namespace

void WarpMap::start(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    places_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 2, 0);
}

void WarpMap::place(int x, int y, std::int32_t fx, std::int32_t fy)
{
    std::size_t const index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 2;
    places_[index] = heldPlace(fx, width_);
    places_[index + 1] = heldPlace(fy, height_);
}

void WarpMap::buildFishEye(int width, int height, double radius, double exponent)
{
    start(width, height);
    double const cx = (width - 1) * 0.5;
    double const cy = (height - 1) * 0.5;
    double const reach = std::max(radius * std::min(width, height) * 0.5, 1.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double const dx = x - cx;
            double const dy = y - cy;
            double const distance = std::sqrt(dx * dx + dy * dy) / reach;
            double const scale = distance > 0.0 && distance < 1.0 ? std::pow(distance, exponent - 1.0) : 1.0;
            place(x, y, toFixed(cx + dx * scale), toFixed(cy + dy * scale));
        }
    }
}

void WarpMap::buildGlassTiles(int width, int height, double tileWidth, double tileHeight, double curve, double angle)
{
    start(width, height);
    double const cosine = std::cos(angle);
    double const sine = std::sin(angle);
    for (int y = 0; y < height; ++y) {
        double const v = (y + 0.5) / tileHeight;
        double const localY = (v - std::floor(v) - 0.5) * tileHeight;
        for (int x = 0; x < width; ++x) {
            double const u = (x + 0.5) / tileWidth;
            double const localX = (u - std::floor(u) - 0.5) * tileWidth;
            // Along the turned direction the piece is pulled through its middle by `curve`.
            double const along = localX * cosine + localY * sine;
            double const shift = -2.0 * curve * along;
            place(x, y, toFixed(x + shift * cosine), toFixed(y + shift * sine));
        }
    }
}

std::int32_t const* WarpMap::placesOfRow(int y) const
{
    return places_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 2;
}

void WarpMap::draw(PictureFrames const& frames, RowRange rows) const
{
    drawWith(fastestVectorCode(), frames, rows);
}

void WarpMap::drawWith(VectorCode code, PictureFrames const& frames, RowRange rows) const
{
    // The places hold to the size the map was built for.
    if (!fits(frames.in.width, frames.in.height) || frames.out.width < width_ || rows.end > frames.out.height)
        return;
    DrawPlaces const drawPlaces = drawPlacesWith(code, frames.in);
    for (int y = rows.begin; y < rows.end; ++y)
        drawPlaces(frames.in, placesOfRow(y), width_, frames.out.row(y));
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
