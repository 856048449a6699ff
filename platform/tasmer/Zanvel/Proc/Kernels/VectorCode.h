#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

// The widest code that PELORIN_VECTOR_CODE ("plain", "sse2", "avx2" or "avx512") lets the kernels
// take, so that a benchmark or a test can measure the narrower loops on a processor that has wider
// ones. Unset or unknown, it lets them take every code.
inline VectorCode widestAllowedVectorCode()
{
    struct Name
    {
        char const* text;
        VectorCode code;
    };
    static Name const names[] = {
        {"plain", VectorCode::Plain},
        {"sse2", VectorCode::Sse2},
        {"avx2", VectorCode::Avx2},
        {"avx512", VectorCode::Avx512},
    };
    char const* const wanted = std::getenv("PELORIN_VECTOR_CODE");
    for (Name const& name : names) {
        if (wanted != nullptr && std::strcmp(wanted, name.text) == 0)
            return name.code;
    }
    return VectorCode::Avx512;
}

// The fastest code this build and processor run, within the widest allowed.
inline VectorCode fastestVectorCode()
{
    static VectorCode const fastest = [] {
        VectorCode const widest = widestAllowedVectorCode();
        for (VectorCode const code : {VectorCode::Avx512, VectorCode::Avx2, VectorCode::Sse2}) {
            if (code <= widest && vectorCodeRuns(code))
                return code;
        }
        return VectorCode::Plain;
    }();
    return fastest;
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
