/*
 * Scales rows of a picture bilinearly in two passes, across and then down, in fixed point. The
 * constructor turns the places across into byte offsets and weights once; each call of row then
 * picks the source rows it needs, takes them mixed across from a two-slot cache or fills a slot,
 * and mixes them down into one output buffer. The vector helpers handle whole groups of pixels and
 * return where they stopped, and the plain loops finish the rest. Calls rewrite the cache and the
 * buffer, so one object cannot serve two threads at once.
 */
#include "Zanvel/Proc/Kernels/ScaledRows.h"

#include "Zanvel/Proc/Kernels/BilinearAvx2.h"
#include "Zanvel/Proc/Kernels/FaceSampler.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

#if defined(__x86_64__)
// The pixels of a source row mixed across at their places four at a time, as far as whole
// groups of four reach; returns the pixel it got to.
__attribute__((target("avx2"))) int mixAcrossAvx2(std::uint8_t const* row, std::int32_t const* offsets,
                                                  std::uint16_t const* weights, int width, std::uint16_t* channels)
{
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        // Each weight stands once per channel, so one load of 16 lanes lines up with the channels
        // of four pixels.
        __m256i const right = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(weights + x * kBytesPerPixel));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(channels + x * kBytesPerPixel),
                            acrossAvx2(fourPairsAvx2(row, offsets + x), right));
    }
    return x;
}

// Four pixels from `x` on of two rows mixed across, mixed down.
__attribute__((target("avx2"))) inline __m256i fourDownAvx2(std::uint16_t const* upper, std::uint16_t const* lower,
                                                            __m256i down, int x)
{
    return downAvx2(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(upper + x * kBytesPerPixel)),
                    _mm256_loadu_si256(reinterpret_cast<__m256i const*>(lower + x * kBytesPerPixel)), down);
}

// Two rows mixed across mixed down eight pixels at a time, as far as whole groups of eight
// reach; returns the pixel it got to.
__attribute__((target("avx2"))) int mixDownAvx2(std::uint16_t const* upper, std::uint16_t const* lower, int weight,
                                                int width, std::uint8_t* out)
{
    __m256i const down = _mm256_set1_epi16(static_cast<short>(weight));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        // The packing interleaves the halves of the two: 0 1 4 5 2 3 6 7 in 64-bit parts.
        __m256i const bytes =
            _mm256_packus_epi16(fourDownAvx2(upper, lower, down, x), fourDownAvx2(upper, lower, down, x + 4));
        // Taking the 64-bit parts in the order 0, 2, 1, 3 puts the pixels back in sequence.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * kBytesPerPixel),
                            _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return x;
}
#endif

#if defined(__SSE2__)
// mixAcrossAvx2 two pixels at a time.
int mixAcrossSse2(std::uint8_t const* row, std::int32_t const* offsets, std::uint16_t const* weights, int width,
                  std::uint16_t* channels)
{
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        __m128i const right = _mm_loadu_si128(reinterpret_cast<__m128i const*>(weights + x * kBytesPerPixel));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(channels + x * kBytesPerPixel),
                         acrossSse2(twoPairsSse2(row + offsets[x], row + offsets[x + 1]), right));
    }
    return x;
}

// mixDownAvx2 four pixels at a time.
int mixDownSse2(std::uint16_t const* upper, std::uint16_t const* lower, int weight, int width, std::uint8_t* out)
{
    __m128i const down = _mm_set1_epi16(static_cast<short>(weight));
    auto const two = [upper, lower, down](int x) {
        return downSse2(_mm_loadu_si128(reinterpret_cast<__m128i const*>(upper + x * kBytesPerPixel)),
                        _mm_loadu_si128(reinterpret_cast<__m128i const*>(lower + x * kBytesPerPixel)), down);
    };
    int x = 0;
    // A 128-bit pack keeps its two operands in order, so nothing has to be permuted here.
    for (; x + 4 <= width; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kBytesPerPixel), _mm_packus_epi16(two(x), two(x + 2)));
    return x;
}
#endif

// The widest loops the rows of the picture are mixed with: the vector loops read each pixel with
// its right neighbour, and AVX2 takes 32-bit offsets.
VectorCode loopsFor(VectorCode code, FrameView const& picture)
{
    if (!vectorCodeRuns(code) || picture.width < 2)
        return VectorCode::Plain;
#if defined(__x86_64__)
    if (includesAvx2(code) && fitsAvx2(picture))
        return VectorCode::Avx2;
#endif
#if defined(__SSE2__)
    // An AVX2 code whose picture does not suit AVX2 also ends up here, stepping down to SSE2
    // rather than to the plain loops.
    if (code != VectorCode::Plain)
        return VectorCode::Sse2;
#endif
    return VectorCode::Plain;
}

} // namespace

// Members are initialised in the order of their declaration, so m_width must stay declared before
// m_ownColumns, which reads it.
ScaledRows::ScaledRows(VectorCode code, FrameView const& picture, std::vector<std::int32_t> const& columns)
    : m_loops(loopsFor(code, picture))
    , m_picture(picture)
    , m_width(static_cast<int>(columns.size()))
    , m_ownColumns(m_width <= picture.width)
    , m_offsets(columns.size())
    , m_weights(columns.size() * kBytesPerPixel)
    , m_rightStep(picture.width >= 2 ? kBytesPerPixel : 0)
    , m_row(columns.size() * kBytesPerPixel)
{
    for (int x = 0; x < m_width; ++x) {
        auto const at = static_cast<std::size_t>(x);
        HeldPlace const place(columns[at], picture.width);
        m_offsets[at] = place.pixel * kBytesPerPixel;
        std::fill_n(m_weights.begin() + static_cast<std::ptrdiff_t>(at * kBytesPerPixel), kBytesPerPixel,
                    static_cast<std::uint16_t>(place.weight));
        // The place is compared before it is held to the picture. With 12 columns on a picture 10
        // wide, columns 10 and 11 could still match here; the width test in the initialiser is
        // what keeps row from handing out a picture row that is too short.
        m_ownColumns = m_ownColumns && columns[at] == fixedOf(x);
    }
    for (AcrossRow& across : m_across)
        across.channels.resize(columns.size() * kBytesPerPixel);
}

std::uint8_t const* ScaledRows::row(std::int32_t fy)
{
    HeldPlace const place(fy, m_picture.height);
    // Mixing would only give back the source bytes here, so the caller gets a pointer into the
    // picture itself and the cache stays as it was.
    if (place.weight == 0 && m_ownColumns)
        return m_picture.row(place.pixel);
    // In a picture one row high the lower row is the upper one again, instead of one past the end.
    int const lowerRow = std::min(place.pixel + 1, m_picture.height - 1);
    std::uint16_t const* upper = acrossRow(place.pixel, lowerRow);
    // At weight 0 the lower row counts for nothing, so the upper one stands in and no further row
    // is mixed across.
    std::uint16_t const* lower = place.weight == 0 ? upper : acrossRow(lowerRow, place.pixel);
    mixDown(upper, lower, place.weight);
    return m_row.data();
}

std::uint16_t const* ScaledRows::acrossRow(int sourceRow, int kept)
{
    // Slots are matched by row number alone, so pixels changed between calls would not show in a
    // cached row. The initial -1 matches no row.
    for (AcrossRow const& across : m_across) {
        if (across.sourceRow == sourceRow)
            return across.channels.data();
    }
    // The slot holding `kept` is spared, as the caller needs both rows at once. After rows 3 and 4
    // fill slots 0 and 1, asking for 4 and 5 finds 4 and overwrites only row 3.
    AcrossRow& slot = m_across[0].sourceRow == kept ? m_across[1] : m_across[0];
    slot.sourceRow = sourceRow;
    mixAcross(sourceRow, slot.channels.data());
    return slot.channels.data();
}

void ScaledRows::mixAcross(int sourceRow, std::uint16_t* channels) const
{
    std::uint8_t const* const row = m_picture.row(sourceRow);
    int x = 0;
#if defined(__x86_64__)
    if (m_loops == VectorCode::Avx2)
        x = mixAcrossAvx2(row, m_offsets.data(), m_weights.data(), m_width, channels);
#endif
#if defined(__SSE2__)
    if (m_loops == VectorCode::Sse2)
        x = mixAcrossSse2(row, m_offsets.data(), m_weights.data(), m_width, channels);
#endif
    // At width 10 the AVX2 loop stops at 8 and leaves two pixels to this one; the SSE2 loop leaves
    // none.
    for (; x < m_width; ++x) {
        std::uint8_t const* left = row + m_offsets[static_cast<std::size_t>(x)];
        int const right = m_weights[static_cast<std::size_t>(x) * kBytesPerPixel];
        for (int channel = 0; channel < kBytesPerPixel; ++channel) {
            // The sum keeps its full precision, to be rounded once in mixDown: 100 and 200 with
            // weight 64 of 256 give 100 * 192 + 200 * 64 = 32000.
            channels[x * kBytesPerPixel + channel] = static_cast<std::uint16_t>(
                left[channel] * (kWeightOne - right) + left[m_rightStep + channel] * right);
        }
    }
}

void ScaledRows::mixDown(std::uint16_t const* upper, std::uint16_t const* lower, int weight)
{
    std::uint8_t* const out = m_row.data();
    int x = 0;
#if defined(__x86_64__)
    if (m_loops == VectorCode::Avx2)
        x = mixDownAvx2(upper, lower, weight, m_width, out);
#endif
#if defined(__SSE2__)
    if (m_loops == VectorCode::Sse2)
        x = mixDownSse2(upper, lower, weight, m_width, out);
#endif
    // Both passes' weights are still in the product, so the shift takes off two, after adding half
    // for rounding. 32000 and 16000 at weight 128 give 6144000, plus 32768, shifted by 16: 94 for
    // an exact 93.75.
    for (int index = x * kBytesPerPixel; index < m_width * kBytesPerPixel; ++index) {
        out[index] = static_cast<std::uint8_t>(
            (upper[index] * (kWeightOne - weight) + lower[index] * weight + (1 << (2 * kWeightShift - 1)))
            >> (2 * kWeightShift));
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
