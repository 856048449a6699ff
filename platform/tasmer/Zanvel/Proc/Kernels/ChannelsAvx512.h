#pragma once

#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Pictures' channels in the 16-bit lanes of AVX-512 registers, as the AVX2 code keeps them in
// BilinearAvx2.h, sixteen lanes more a register. Only where the processor runs VectorCode::Avx512.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// mixChannelsAvx2 on 32 lanes: two pictures' channels mixed by a weight a lane, as mixByte.
__attribute__((target("avx512f,avx512bw"))) inline __m512i mixChannelsAvx512(__m512i a, __m512i b, __m512i weights)
{
    __m512i const complements = _mm512_sub_epi16(_mm512_set1_epi16(kWeightOne), weights);
    __m512i const sum = _mm512_add_epi16(_mm512_mullo_epi16(a, complements), _mm512_mullo_epi16(b, weights));
    return _mm512_srli_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(kWeightOne / 2)), kWeightShift);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel

#endif
