/*
 * Computes radix-2 transforms over separate real and imaginary arrays, window weights, and small
 * helpers for sizes and bins. There are two independent transform paths. fftPedantic copies the
 * input to the output, reorders it there and runs the butterflies in place; the magnitude and
 * power functions call it and then overwrite its result with polar values. fft instead scatters
 * the input straight into bit-reversed order and gets its twiddles from a cosine recurrence.
 * Nothing is kept between calls, so all working data lives in the caller's arrays.
 */
#include "Fourier.h"

#include <cmath>
#include <complex>
#include <utility>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {
namespace Fourier {

namespace {

double constexpr kTwoPi = 6.283185307179586;
double constexpr kLn2 = 0.6931471805599453;

// Dividing the angle by `length`, not `length` - 1, makes the window periodic: the value at i =
// `length` would equal the one at 0. For length 4 the weights before scaling are about 0.087,
// 0.543, 1 and 0.543. A `count` below `length` cuts the window off at its end instead of squeezing
// it.
void writeWindow(double* values, int count, int length)
{
    double const scale = (1.0 / length) / 0.54;
    for (int i = 0; i < count; ++i)
        values[i] = (0.5434782608695652 - 0.45652173913043476 * std::cos(i * kTwoPi / length)) * scale;
}

// Copies the input into the output, imaginary parts 0 when there are none.
void copyInput(unsigned n, double const* inRe, double const* inIm, double* outRe, double* outIm)
{
    // Each index is read just before it is written, so an output may be its own input. Passing
    // inIm as outRe would overwrite imaginary parts before they are read.
    for (unsigned i = 0; i < n; ++i) {
        outRe[i] = inRe[i];
        outIm[i] = inIm ? inIm[i] : 0.0;
    }
}

// Keeps j as the bit reversal of i by adding 1 at the top bit and carrying downwards. For n = 8, j
// runs 0, 4, 2, 6, 1, 5, 3, and the swaps are (1, 4) and (3, 6).
void permuteBitReversed(unsigned n, double* re, double* im)
{
    unsigned j = 0;
    // The last index is its own reversal and needs no swap. Stepping on from it would also shift
    // `bit` down to 0, and the carry loop would never end.
    for (unsigned i = 0; i + 1 < n; ++i) {
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        unsigned bit = n >> 1;
        while (bit <= j) {
            j -= bit;
            bit >>= 1;
        }
        j += bit;
    }
}

void butterflies(unsigned n, bool inverse, double* re, double* im)
{
    // The quotient of logarithms can land just below a whole number, so it is rounded, not
    // truncated, to keep the last stage.
    unsigned const stages = static_cast<unsigned>(std::lround(std::log(static_cast<double>(n)) / kLn2));
    // The forward direction uses exp(+i theta), the conjugate of the twiddles in fft. For real
    // input the two give equal magnitudes but phases of opposite sign.
    double const sign = inverse ? -1.0 : 1.0;
    for (unsigned s = 1; s <= stages; ++s) {
        unsigned const m = 1u << s;
        unsigned const half = m / 2;
        double const theta = kTwoPi / m;
        std::complex<double> const step(std::cos(theta), sign * std::sin(theta));
        std::complex<double> w(1.0, 0.0);
        // One twiddle serves the same position j in every block of the stage, so w advances once
        // per j. FourierPlan builds its table by the same repeated multiplication; a change here
        // has to be made there too for the results to stay equal.
        for (unsigned j = 0; j < half; ++j) {
            for (unsigned k = j; k < n; k += m) {
                std::complex<double> const t = w * std::complex<double>(re[k + half], im[k + half]);
                std::complex<double> const x(re[k], im[k]);
                re[k + half] = x.real() - t.real();
                im[k + half] = x.imag() - t.imag();
                re[k] = x.real() + t.real();
                im[k] = x.imag() + t.imag();
            }
            w *= step;
        }
    }
}

} // namespace

void makeWindow(double* values, int n, int length)
{
    if (length > n)
        length = n;
    // Both halvings round alike, so end - first is exactly `length`: n = 8 and length 5 give 1 and
    // 6.
    int const first = (n - length) / 2;
    int const end = (n + length) / 2;
    writeWindow(values, end - first, length);
}

void hamming(double* values, int n, int length)
{
    int const first = (n - length) / 2;
    int const end = (n + length) / 2;
    int const count = end - first < n ? end - first : n;
    writeWindow(values, count, length);
}

void fftPedantic(unsigned n, bool inverse, double* inRe, double* inIm, double* outRe, double* outIm)
{
    if (!IsPowerOfTwo(n) || !inRe || !outRe || !outIm)
        return;
    copyInput(n, inRe, inIm, outRe, outIm);
    permuteBitReversed(n, outRe, outIm);
    butterflies(n, inverse, outRe, outIm);
}

void magnitudePhaseFFT(unsigned n, double* inRe, double* inIm, double* outMag, double* outPhase)
{
    fftPedantic(n, false, inRe, inIm, outMag, outPhase);
    // fftPedantic returns silently when it rejects its arguments, so its checks are repeated here
    // before the outputs are read as a spectrum.
    if (!IsPowerOfTwo(n) || !inRe || !outMag || !outPhase)
        return;
    for (unsigned k = 0; k < n; ++k) {
        // The outputs still hold the real and imaginary parts; both are saved before either is
        // overwritten. A bin of 3 + 4i becomes magnitude 5 and phase 0.927.
        double const re = outMag[k];
        double const im = outPhase[k];
        outPhase[k] = std::atan2(im, re);
        outMag[k] = std::sqrt(re * re + im * im);
    }
}

void powerPhaseFFT(unsigned n, double* inRe, double* inIm, double* outPower, double* outPhase)
{
    fftPedantic(n, false, inRe, inIm, outPower, outPhase);
    if (!IsPowerOfTwo(n) || !inRe || !outPower || !outPhase)
        return;
    for (unsigned k = 0; k < n; ++k) {
        double const re = outPower[k];
        double const im = outPhase[k];
        outPhase[k] = std::atan2(im, re);
        outPower[k] = re * re + im * im;
    }
}

void toMagnitude(unsigned n, double* power, double* out)
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = std::sqrt(power[i]);
}

void fft(unsigned n, bool inverse, double* inRe, double* inIm, double* outRe, double* outIm)
{
    if (!IsPowerOfTwo(n) || !inRe || !outRe || !outIm)
        return;
    unsigned const bits = NumberOfBitsNeeded(n);
    // Values go straight to their reversed places, so the outputs must be arrays other than the
    // inputs: in place, inputs not yet read would be lost.
    for (unsigned i = 0; i < n; ++i) {
        unsigned const j = ReverseBits(i, bits);
        outRe[j] = inRe[i];
        outIm[j] = inIm ? inIm[i] : 0.0;
    }

    double const angle = inverse ? -kTwoPi : kTwoPi;
    for (unsigned blockEnd = 1; blockEnd < n; blockEnd <<= 1) {
        unsigned const blockSize = blockEnd * 2;
        // Twiddles w(k) = exp(-i k d) by w(k + 1) = 2 cos(d) w(k) - w(k - 1), starting from
        // w(-1) = exp(i d) and w(-2) = exp(2 i d).
        double const d = angle / blockSize;
        double const twoCos = 2.0 * std::cos(d);
        for (unsigned i = 0; i < n; i += blockSize) {
            // Each block restarts the recurrence from the same seeds. Its first step gives 2
            // cos(d) cos(d) - cos(2d) = 1 and an imaginary part of 0, which is w(0).
            double re1 = std::cos(d), re2 = std::cos(2.0 * d);
            double im1 = std::sin(d), im2 = std::sin(2.0 * d);
            for (unsigned j = i; j < i + blockEnd; ++j) {
                double const re0 = twoCos * re1 - re2;
                re2 = re1;
                re1 = re0;
                double const im0 = twoCos * im1 - im2;
                im2 = im1;
                im1 = im0;
                unsigned const k = j + blockEnd;
                double const tr = re0 * outRe[k] - im0 * outIm[k];
                double const ti = re0 * outIm[k] + im0 * outRe[k];
                outRe[k] = outRe[j] - tr;
                outIm[k] = outIm[j] - ti;
                outRe[j] += tr;
                outIm[j] += ti;
            }
        }
    }

    // The division makes a forward and then an inverse call return the input; with fftPedantic the
    // same round trip returns it n times as large.
    if (inverse) {
        for (unsigned i = 0; i < n; ++i) {
            outRe[i] /= n;
            outIm[i] /= n;
        }
    }
}

bool IsPowerOfTwo(unsigned n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

unsigned NumberOfBitsNeeded(unsigned n)
{
    // Without this return, 0 has no set bit and the search below would not end.
    if (n < 2)
        return 0;
    unsigned bits = 0;
    while (!(n & (1u << bits)))
        ++bits;
    return bits;
}

// Moves bits from the low end of `index` into `reversed`, first one ending highest: index 3 with 3
// bits goes 1, 3, 6.
unsigned ReverseBits(unsigned index, unsigned bits)
{
    unsigned reversed = 0;
    for (unsigned i = 0; i < bits; ++i) {
        reversed = (reversed << 1) | (index & 1);
        index >>= 1;
    }
    return reversed;
}

double getFrequencyByIndex(unsigned rate, unsigned n, unsigned index)
{
    // This also catches n = 0 before the divisions. At rate 8000 and n = 8, bin 4 gives 4000 and
    // bin 5 gives -3000.
    if (index >= n)
        return 0.0;
    if (index <= n / 2)
        return static_cast<double>(rate) * index / n;
    return -(static_cast<double>(rate) * (n - index) / n);
}

} // namespace Fourier
} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
