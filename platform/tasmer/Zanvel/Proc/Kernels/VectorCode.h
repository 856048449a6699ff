#pragma once

// The kinds of code a kernel can draw with. The plain code is the reference of the vector code,
// equal to the byte; AVX2 runs only where the processor has it.
namespace Zanvel {
namespace Proc {
namespace Kernels {

enum class VectorCode
{
    Plain,
    Sse2,
    Avx2,
};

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
    }
    return false;
}

// The fastest code this build and processor run.
inline VectorCode fastestVectorCode()
{
    static VectorCode const fastest = vectorCodeRuns(VectorCode::Avx2) ? VectorCode::Avx2
        : vectorCodeRuns(VectorCode::Sse2)                              ? VectorCode::Sse2
                                                                        : VectorCode::Plain;
    return fastest;
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
