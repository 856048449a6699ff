/*
 * Splits a transform into work done once and work done per frame. The constructor records the
 * swaps of the bit-reversed order and the twiddles of each stage; forwardReal replays them on the
 * caller's arrays and only reads the plan, so one plan serves any number of frames.
 */
#include "FourierPlan.h"

#include <cmath>
#include <complex>
#include <utility>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

namespace {

double constexpr kPlanTwoPi = 6.283185307179586;

} // namespace

FourierPlan::FourierPlan(unsigned n)
    : n_(n)
    , twiddleRe_(n)
    , twiddleIm_(n)
{
    unsigned j = 0;
    for (unsigned i = 0; i + 1 < n; ++i) {
        if (i < j) {
            swaps_.push_back(i);
            swaps_.push_back(j);
        }
        unsigned bit = n >> 1;
        while (bit <= j) {
            j -= bit;
            bit >>= 1;
        }
        j += bit;
    }
    // The stages fill the tables without gaps from index 1: for n = 8 they use 1, then 2 to 3,
    // then 4 to 7. Computing each twiddle directly by cosine and sine would round differently from
    // Fourier::fftPedantic.
    for (unsigned half = 1; half < n; half *= 2) {
        double const theta = kPlanTwoPi / (2 * half);
        std::complex<double> const step(std::cos(theta), std::sin(theta));
        std::complex<double> w(1.0, 0.0);
        for (unsigned k = 0; k < half; ++k) {
            twiddleRe_[half + k] = w.real();
            twiddleIm_[half + k] = w.imag();
            w *= step;
        }
    }
}

void FourierPlan::forwardReal(double* re, double* im) const
{
    // Old contents of `im` are discarded. With all imaginary parts 0, the reordering below needs
    // to move only `re`.
    for (unsigned i = 0; i < n_; ++i)
        im[i] = 0.0;
    for (std::size_t s = 0; s < swaps_.size(); s += 2)
        std::swap(re[swaps_[s]], re[swaps_[s + 1]]);
    for (unsigned half = 1; half < n_; half *= 2) {
        double const* const wRe = twiddleRe_.data() + half;
        double const* const wIm = twiddleIm_.data() + half;
        for (unsigned start = 0; start < n_; start += 2 * half) {
            double* const aRe = re + start;
            double* const aIm = im + start;
            double* const bRe = aRe + half;
            double* const bIm = aIm + half;
            for (unsigned k = 0; k < half; ++k) {
                // Both products need the old b values, so they are formed before b is overwritten,
                // and b is written before a because it needs the old a.
                double const tRe = wRe[k] * bRe[k] - wIm[k] * bIm[k];
                double const tIm = wRe[k] * bIm[k] + wIm[k] * bRe[k];
                bRe[k] = aRe[k] - tRe;
                bIm[k] = aIm[k] - tIm;
                aRe[k] += tRe;
                aIm[k] += tIm;
            }
        }
    }
}

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
