#pragma once

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>

// The steps of bilinear sampling four pixels at a time with AVX2, each pixel's four channels in
// 16-bit lanes, giving sampleBilinear's sums exactly: a row of pixels mixed with their right
// neighbours, then two such rows mixed down; and the mix of two pictures' samples. Only where
// the processor has AVX2.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// The 8 bytes of a pixel and its right neighbour at each of four offsets from `base`, a pair
// in each 32-bit lane of a half: the low half a.left b.left a.right b.right, the high half the
// same of c and d.
__attribute__((target("avx2"))) inline __m256i fourPairsAvx2(std::uint8_t const* base, std::int32_t const offsets[4])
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

// Two pictures' channels in 16-bit lanes mixed by a weight a lane (0 .. kWeightOne), byte by byte
// as mixByte: a * (kWeightOne - w) + b * w stays below 2^16.
__attribute__((target("avx2"))) inline __m256i mixChannelsAvx2(__m256i a, __m256i b, __m256i weights)
{
    __m256i const complements = _mm256_sub_epi16(_mm256_set1_epi16(kWeightOne), weights);
    __m256i const sum = _mm256_add_epi16(_mm256_mullo_epi16(a, complements), _mm256_mullo_epi16(b, weights));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(kWeightOne / 2)), kWeightShift);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel

#endif
