#pragma once

#include "TemprilExport.h"

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// Complex transforms of sizes that are powers of two, and the analysis window. Real and
// imaginary parts live in separate arrays; a null imaginary input reads as zeros.
namespace Fourier {

// The analysis window: `length` (at most n) weights of a periodic Hamming-type window, scaled
// by 1 / (0.54 length), written from values[0].
TEMPRIL_EXPORT void makeWindow(double* values, int n, int length);
// The same window without limiting `length` to n; never writes more than n values.
TEMPRIL_EXPORT void hamming(double* values, int n, int length);

// Radix-2 transform without scaling; the arrays may be the same (in place). Does nothing for a
// size that is not a power of two or for missing arrays.
TEMPRIL_EXPORT void fftPedantic(unsigned n, bool inverse, double* inRe, double* inIm, double* outRe, double* outIm);
// Forward transform, then the magnitude into outMag and the phase into outPhase; the outputs
// may be the inputs.
TEMPRIL_EXPORT void magnitudePhaseFFT(unsigned n, double* inRe, double* inIm, double* outMag, double* outPhase);
// Forward transform, then the power (squared magnitude) and the phase.
TEMPRIL_EXPORT void powerPhaseFFT(unsigned n, double* inRe, double* inIm, double* outPower, double* outPhase);
TEMPRIL_EXPORT void toMagnitude(unsigned n, double* power, double* out);

// Transform with twiddles from a recurrence; the inverse divides by n. Does nothing for
// n < 2, a size that is not a power of two, or missing arrays.
TEMPRIL_EXPORT void fft(unsigned n, bool inverse, double* inRe, double* inIm, double* outRe, double* outIm);

TEMPRIL_EXPORT bool IsPowerOfTwo(unsigned n);
// log2 n for a power of two; 0 for n < 2.
TEMPRIL_EXPORT unsigned NumberOfBitsNeeded(unsigned n);
// The lowest `bits` bits of `index` in reverse order.
TEMPRIL_EXPORT unsigned ReverseBits(unsigned index, unsigned bits);

// The frequency of bin `index` of an n-point transform at `rate`: negative in the upper half,
// 0 outside the transform.
TEMPRIL_EXPORT double getFrequencyByIndex(unsigned rate, unsigned n, unsigned index);

} // namespace Fourier
} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
