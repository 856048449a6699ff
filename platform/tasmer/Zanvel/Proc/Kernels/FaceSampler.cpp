#include "Zanvel/Proc/Kernels/FaceSampler.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstdint>

namespace Zanvel {
namespace Proc {
namespace Kernels {

#if defined(__x86_64__)

namespace {

// Each of four 32-bit values' low 16 bits in the four 16-bit lanes of its own quarter.
__attribute__((target("avx2"))) inline __m256i spreadLowHalvesAvx2(__m128i values)
{
    __m256i const wide = _mm256_cvtepu32_epi64(_mm_and_si128(values, _mm_set1_epi32(0xFFFF)));
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0), 0);
}

// The 8 bytes of a pixel and its right neighbour at each of four offsets from `base`, a pair
// in each 32-bit lane of a half: the low half a.left b.left a.right b.right, the high half the
// same of c and d.
__attribute__((target("avx2"))) inline __m256i fourPairsAvx2(std::uint8_t const* base,
                                                             std::int32_t const offsets[4])
{
    auto const at = [base](std::int32_t offset) {
        return _mm_loadl_epi64(reinterpret_cast<__m128i const*>(base + offset));
    };
    __m128i const low = _mm_unpacklo_epi32(at(offsets[0]), at(offsets[1]));
    __m128i const high = _mm_unpacklo_epi32(at(offsets[2]), at(offsets[3]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// One row of four pixels mixed with their right neighbours, 16-bit lanes of at most 255 * 256.
__attribute__((target("avx2"))) inline __m256i acrossAvx2(__m256i pairs, __m256i right)
{
    __m256i const zero = _mm256_setzero_si256();
    __m256i const left = _mm256_sub_epi16(_mm256_set1_epi16(kWeightOne), right);
    return _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pairs, zero), left),
                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(pairs, zero), right));
}

// (upper * (kWeightOne - down) + lower * down + 2^15) >> 16 in 16-bit lanes. The rows split
// into their high and low bytes, upper = 256 uh + ul: with h = uh * up + lh * down and
// l = ul * up + ll * down, each below 2^16, the result is (h + (l >> 8) + 128) >> 8, whose sum
// stays below 65409. So the sums are those of sampleBilinear exactly.
__attribute__((target("avx2"))) inline __m256i downAvx2(__m256i upper, __m256i lower, __m256i down)
{
    __m256i const byte = _mm256_set1_epi16(0xFF);
    __m256i const up = _mm256_sub_epi16(_mm256_set1_epi16(kWeightOne), down);
    __m256i const high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(upper, 8), up),
                                          _mm256_mullo_epi16(_mm256_srli_epi16(lower, 8), down));
    __m256i const low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(upper, byte), up),
                                         _mm256_mullo_epi16(_mm256_and_si256(lower, byte), down));
    __m256i const sum = _mm256_add_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(low, 8)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

} // namespace

__attribute__((target("avx2"))) void sampleInsideRunAvx2(FrameView const& picture, int shade, InsideRun run,
                                                         std::uint8_t* out)
{
    int const quads = run.count / 4;
    if (quads > 0) {
        int const fractionShift = kFixedShift - kWeightShift;
        __m128i const lanes = _mm_setr_epi32(0, 1, 2, 3);
        __m128i const x = _mm_add_epi32(_mm_set1_epi32(run.x), _mm_mullo_epi32(lanes, _mm_set1_epi32(run.stepX)));
        __m128i const y = _mm_add_epi32(_mm_set1_epi32(run.y), _mm_mullo_epi32(lanes, _mm_set1_epi32(run.stepY)));
        // The places' fractions, whose upper bytes are the weights, step on in 16-bit lanes:
        // the low 16 bits of a sum are the sum of the low 16 bits.
        __m256i fractionX = spreadLowHalvesAvx2(x);
        __m256i fractionY = spreadLowHalvesAvx2(y);
        __m256i const fractionStepX = _mm256_set1_epi16(static_cast<short>(4 * run.stepX));
        __m256i const fractionStepY = _mm256_set1_epi16(static_cast<short>(4 * run.stepY));
        __m256i const shades = _mm256_setr_epi16(
            static_cast<short>(shade), static_cast<short>(shade), static_cast<short>(shade), kWeightOne,
            static_cast<short>(shade), static_cast<short>(shade), static_cast<short>(shade), kWeightOne,
            static_cast<short>(shade), static_cast<short>(shade), static_cast<short>(shade), kWeightOne,
            static_cast<short>(shade), static_cast<short>(shade), static_cast<short>(shade), kWeightOne);
        __m256i const half = _mm256_set1_epi16(kWeightOne / 2);
        std::uint8_t const* const topRow = picture.data;
        std::uint8_t const* const bottomRow = picture.data + picture.stride;
        __m128i const stride = _mm_set1_epi32(static_cast<std::int32_t>(picture.stride));
        // Four steps stay within the run, so within the picture's fixed-point range.
        __m128i const stepX = _mm_set1_epi32(4 * run.stepX);
        __m128i const stepY = _mm_set1_epi32(4 * run.stepY);
        __m128i placeX = x;
        __m128i placeY = y;
        for (int quad = 0; quad < quads; ++quad) {
            alignas(16) std::int32_t offsets[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                            _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(placeY, kFixedShift), stride),
                                          _mm_slli_epi32(_mm_srai_epi32(placeX, kFixedShift), 2)));
            placeX = _mm_add_epi32(placeX, stepX);
            placeY = _mm_add_epi32(placeY, stepY);
            __m256i const right = _mm256_srli_epi16(fractionX, fractionShift);
            __m256i const down = _mm256_srli_epi16(fractionY, fractionShift);
            __m256i const mixed = downAvx2(acrossAvx2(fourPairsAvx2(topRow, offsets), right),
                                           acrossAvx2(fourPairsAvx2(bottomRow, offsets), right), down);
            __m256i const shaded =
                _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(mixed, shades), half), kWeightShift);
            // The bytes come out a b a b | c d c d.
            __m256i const bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(shaded, shaded), _MM_SHUFFLE(3, 1, 2, 0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + quad * 4 * kBytesPerPixel),
                             _mm256_castsi256_si128(bytes));
            fractionX = _mm256_add_epi16(fractionX, fractionStepX);
            fractionY = _mm256_add_epi16(fractionY, fractionStepY);
        }
    }
    int const done = quads * 4;
    if (done < run.count) {
        InsideRun const rest{run.x + done * run.stepX, run.y + done * run.stepY, run.stepX, run.stepY,
                             run.count - done};
        sampleInsideRunSse2(picture, shade, rest, out + done * kBytesPerPixel);
    }
}

bool hasAvx2()
{
    static bool const has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

void sampleInsideRun(FrameView const& picture, int shade, InsideRun run, std::uint8_t* out)
{
#if defined(__x86_64__)
    bool const offsetsFit = picture.stride > 0 && picture.stride * picture.height < (std::ptrdiff_t{1} << 31);
    if (offsetsFit && hasAvx2()) {
        sampleInsideRunAvx2(picture, shade, run, out);
        return;
    }
#endif
#if defined(__SSE2__)
    sampleInsideRunSse2(picture, shade, run, out);
#else
    sampleInsideRunPlain(picture, shade, run, out);
#endif
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
