/*
 * Blends two rows of pixels into a third, with a separate weight for each pixel that applies to
 * all of that pixel's channels. A call goes through one dispatcher, which picks the widest loop
 * that the requested code and the processor allow. Each vector loop handles whole blocks only and
 * hands the remaining pixels to the next narrower one, down to the scalar loop. The loops share no
 * state, and all have to round alike, because one row can pass through several of them.
 */
#include "Zanvel/Proc/Kernels/WeightedRows.h"

#include "Zanvel/Proc/Kernels/BilinearAvx2.h"
#include "Zanvel/Proc/Kernels/ChannelsAvx512.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// Besides being the fallback without SSE2, this finishes the last zero to three pixels of every
// vector path, so a change in its rounding would show at the right end of rows.
void mixRowsWeightedPlain(std::uint8_t const* a, std::uint8_t const* b, std::int32_t const* weights, int width,
                          std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        for (int channel = 0; channel < kBytesPerPixel; ++channel) {
            int const index = x * kBytesPerPixel + channel;
            out[index] = mixByte(a[index], b[index], weights[x]);
        }
    }
}

#if defined(__SSE2__)
void mixRowsWeightedSse2(std::uint8_t const* a, std::uint8_t const* b, std::int32_t const* weights, int width,
                         std::uint8_t* out)
{
    __m128i const zero = _mm_setzero_si128();
    __m128i const one = _mm_set1_epi16(kWeightOne);
    __m128i const rounding = _mm_set1_epi16(kWeightOne / 2);
    auto const mixTwo = [&](__m128i pixelsA, __m128i pixelsB, __m128i weight) {
        // The multiplications keep only the low 16 bits, so the result is exact only while 255 *
        // kWeightOne + kWeightOne / 2 fits in an unsigned 16-bit lane.
        __m128i const sum = _mm_add_epi16(_mm_mullo_epi16(pixelsA, _mm_sub_epi16(one, weight)),
                                          _mm_mullo_epi16(pixelsB, weight));
        // The shift is the logical one because a sum may have its top bit set; an arithmetic shift
        // would treat it as negative.
        return _mm_srli_epi16(_mm_add_epi16(sum, rounding), kWeightShift);
    };
    // Rounds down to a multiple of four: a width of 10 gives 8 here and leaves 2 pixels to the
    // scalar loop, so no load or store reaches past the row.
    int const body = width & ~3;
    for (int x = 0; x < body; x += 4) {
        __m128i const pixelsA = _mm_loadu_si128(reinterpret_cast<__m128i const*>(a + x * kBytesPerPixel));
        __m128i const pixelsB = _mm_loadu_si128(reinterpret_cast<__m128i const*>(b + x * kBytesPerPixel));
        __m128i const four = _mm_loadu_si128(reinterpret_cast<__m128i const*>(weights + x));
        // Weights w0 w1 w2 w3 are narrowed to 16 bits, which loses nothing in the range 0 ..
        // kWeightOne, and become w0 w0 w1 w1 w2 w2 w3 w3. Doubling the 32-bit pairs below then
        // gives four copies of each weight, one for each channel of its pixel.
        __m128i const doubled = _mm_unpacklo_epi16(_mm_packs_epi32(four, four), _mm_packs_epi32(four, four));
        __m128i const first = mixTwo(_mm_unpacklo_epi8(pixelsA, zero), _mm_unpacklo_epi8(pixelsB, zero),
                                     _mm_unpacklo_epi32(doubled, doubled));
        __m128i const second = mixTwo(_mm_unpackhi_epi8(pixelsA, zero), _mm_unpackhi_epi8(pixelsB, zero),
                                      _mm_unpackhi_epi32(doubled, doubled));
        // Packing the first half before the second restores the order of pixels 0 to 3.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kBytesPerPixel), _mm_packus_epi16(first, second));
    }
    mixRowsWeightedPlain(a + body * kBytesPerPixel, b + body * kBytesPerPixel, weights + body, width - body,
                         out + body * kBytesPerPixel);
}
#endif

#if defined(__x86_64__)
// mixRowsWeightedSse2 eight pixels at a time.
__attribute__((target("avx2"))) void mixRowsWeightedAvx2(std::uint8_t const* a, std::uint8_t const* b,
                                                         std::int32_t const* weights, int width, std::uint8_t* out)
{
    __m256i const zero = _mm256_setzero_si256();
    // Unpacking a half of each lane's pixels leaves pixels 0 1 | 4 5 in the low halves and
    // 2 3 | 6 7 in the high ones; each lane's four weights are its own pixels'.
    __m256i const lowPixels = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                               0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    // Each index pair copies the low 16 bits of a 32-bit weight: bytes 8 and 9 belong to the
    // lane's third weight, 12 and 13 to its fourth.
    __m256i const highPixels = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                                8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    int const body = width & ~7;
    for (int x = 0; x < body; x += 8) {
        __m256i const pixelsA = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(a + x * kBytesPerPixel));
        __m256i const pixelsB = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(b + x * kBytesPerPixel));
        __m256i const eight = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(weights + x));
        __m256i const low = mixChannelsAvx2(_mm256_unpacklo_epi8(pixelsA, zero),
                                            _mm256_unpacklo_epi8(pixelsB, zero), _mm256_shuffle_epi8(eight, lowPixels));
        __m256i const high = mixChannelsAvx2(_mm256_unpackhi_epi8(pixelsA, zero), _mm256_unpackhi_epi8(pixelsB, zero),
                                             _mm256_shuffle_epi8(eight, highPixels));
        // The pack also works within lanes, so 0 1 | 4 5 and 2 3 | 6 7 come out as 0 to 7 in order
        // and no permute across lanes is needed.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * kBytesPerPixel), _mm256_packus_epi16(low, high));
    }
    // Up to seven pixels remain: with 7, SSE2 takes four and the scalar loop three.
    mixRowsWeightedSse2(a + body * kBytesPerPixel, b + body * kBytesPerPixel, weights + body, width - body,
                   out + body * kBytesPerPixel);
}
#endif

#if defined(__x86_64__)
// ...sixteen pixels at a time, each 128-bit lane as a lane of the AVX2 mixer.
__attribute__((target("avx512f,avx512bw"))) void mixRowsWeightedAvx512(std::uint8_t const* a, std::uint8_t const* b,
                                                                       std::int32_t const* weights, int width,
                                                                       std::uint8_t* out)
{
    __m512i const zero = _mm512_setzero_si512();
    // The byte shuffle indexes within each 128-bit lane, so one 16-byte pattern repeated four
    // times serves all sixteen weights.
    __m512i const lowPixels = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    __m512i const highPixels =
        _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    int const body = width & ~15;
    for (int x = 0; x < body; x += 16) {
        __m512i const pixelsA = _mm512_loadu_si512(a + x * kBytesPerPixel);
        __m512i const pixelsB = _mm512_loadu_si512(b + x * kBytesPerPixel);
        __m512i const sixteen = _mm512_loadu_si512(weights + x);
        __m512i const low = mixChannelsAvx512(_mm512_unpacklo_epi8(pixelsA, zero), _mm512_unpacklo_epi8(pixelsB, zero),
                                              _mm512_shuffle_epi8(sixteen, lowPixels));
        __m512i const high = mixChannelsAvx512(_mm512_unpackhi_epi8(pixelsA, zero),
                                               _mm512_unpackhi_epi8(pixelsB, zero),
                                               _mm512_shuffle_epi8(sixteen, highPixels));
        _mm512_storeu_si512(out + x * kBytesPerPixel, _mm512_packus_epi16(low, high));
    }
    // A width of 23 leaves 7 pixels here, too few for an AVX2 block, so they pass straight on to
    // SSE2.
    mixRowsWeightedAvx2(a + body * kBytesPerPixel, b + body * kBytesPerPixel, weights + body, width - body,
                        out + body * kBytesPerPixel);
}
#endif

} // namespace

void mixRowsWeighted(std::uint8_t const* a, std::uint8_t const* b, std::int32_t const* weights, int width,
                     std::uint8_t* out)
{
    mixRowsWeightedWith(fastestVectorCode(), a, b, weights, width, out);
}

void mixRowsWeightedWith(VectorCode code, std::uint8_t const* a, std::uint8_t const* b, std::int32_t const* weights,
                         int width, std::uint8_t* out)
{
#if defined(__x86_64__)
    // The processor is asked even when the caller names the code, since running AVX-512
    // instructions without support would stop the program with an illegal instruction.
    if (code == VectorCode::Avx512 && vectorCodeRuns(code)) {
        mixRowsWeightedAvx512(a, b, weights, width, out);
        return;
    }
    // The same code is tested again here, so an AVX-512 request that the processor can't run drops
    // to SSE2 and does not try AVX2.
    if (includesAvx2(code) && vectorCodeRuns(code)) {
        mixRowsWeightedAvx2(a, b, weights, width, out);
        return;
    }
#else
    (void)code;
#endif
#if defined(__SSE2__)
    // SSE2 needs no check at run time: the macro means the whole build already targets it.
    mixRowsWeightedSse2(a, b, weights, width, out);
#else
    mixRowsWeightedPlain(a, b, weights, width, out);
#endif
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
