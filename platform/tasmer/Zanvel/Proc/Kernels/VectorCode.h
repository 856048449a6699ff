#pragma once

// The kinds of code a kernel can draw with. The plain code is the reference of the vector code,
// equal to the byte; AVX2 and AVX-512 run only where the processor has them. The AVX-512 code is
// the AVX2 code with wider loops where it has them.
namespace Zanvel {
namespace Proc {
namespace Kernels {

enum class VectorCode
{
    Plain,
    Sse2,
    Avx2,
    Avx512,
};

// Whether the code draws with the AVX2 loops where it has no wider ones of its own.
inline bool includesAvx2(VectorCode code)
{
    return code == VectorCode::Avx2 || code == VectorCode::Avx512;
}

// Whether this build and processor run the code.
inline bool vectorCodeRuns(VectorCode code)
{
    switch (code) {
    case VectorCode::Plain:
        return true;
    case VectorCode::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case VectorCode::Avx2:
#if defined(__x86_64__)
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case VectorCode::Avx512:
#if defined(__x86_64__)
        // Its loops take the byte and word instructions as well as the foundation.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512bw");
#else
        return false;
#endif
    }
    return false;
}

// The fastest code this build and processor run.
inline VectorCode fastestVectorCode()
{
    static VectorCode const fastest = vectorCodeRuns(VectorCode::Avx512) ? VectorCode::Avx512
        : vectorCodeRuns(VectorCode::Avx2)                                ? VectorCode::Avx2
        : vectorCodeRuns(VectorCode::Sse2)                                ? VectorCode::Sse2
                                                                          : VectorCode::Plain;
    return fastest;
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
