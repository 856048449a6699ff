/*
 * Checks the Fourier helpers and the single-precision RealTransform against results computed
 * another way. A slow, direct DFT serves as the reference for the complex transforms, and the
 * pedantic transform, once checked against it, serves as the reference for RealTransform. Window,
 * bit and frequency helpers are compared with closed formulas or fixed values. The tests also pin
 * down what happens with unusable arguments: outputs stay untouched and nothing is written past an
 * array.
 */
#include "Fourier.h"
#include "RealTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace Fourier = Zanvel::Proc::BeatDetection::Fourier;

namespace {

double constexpr kTwoPi = 6.283185307179586;

// A plain DFT with exp(sign i 2 pi k t / n), no scaling.
std::vector<std::complex<double>> dft(std::vector<double> const& re, std::vector<double> const& im, double sign)
{
    // Needs im to be as long as re. The cost grows with n squared, which is fine for the 8 points
    // used here.
    std::size_t const n = re.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t t = 0; t < n; ++t)
            out[k] += std::complex<double>(re[t], im[t]) * std::polar(1.0, sign * kTwoPi * double(k * t) / double(n));
    }
    return out;
}

// Eight complex points without symmetry about index 0. Flipping the exponent's sign swaps bin k
// with bin 8 - k, so a transform with the wrong sign cannot pass.
struct Signal
{
    std::vector<double> re{0.5, -1.0, 2.0, 0.25, 0.0, 3.0, -0.75, 1.5};
    std::vector<double> im{0.0, 1.0, -0.5, 0.0, 2.0, 0.0, 0.5, -1.0};
};

} // namespace

TEST(Fourier, PedanticTransformIsTheUnscaledDftWithPositiveExponent)
{
    Signal const signal;
    std::vector<double> re = signal.re;
    std::vector<double> im = signal.im;
    // Input and output are the same arrays, so this also checks that the transform works in place.
    Fourier::fftPedantic(8, false, re.data(), im.data(), re.data(), im.data());
    std::vector<std::complex<double>> const expected = dft(signal.re, signal.im, +1.0);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), 1e-12) << k;
        EXPECT_NEAR(im[k], expected[k].imag(), 1e-12) << k;
    }
}

TEST(Fourier, TransformUsesNegativeExponentAndItsInverseRestoresTheInput)
{
    Signal const signal;
    std::vector<double> re(8), im(8);
    std::vector<double> inRe = signal.re, inIm = signal.im;
    Fourier::fft(8, false, inRe.data(), inIm.data(), re.data(), im.data());
    std::vector<std::complex<double>> const expected = dft(signal.re, signal.im, -1.0);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), 1e-12) << k;
        EXPECT_NEAR(im[k], expected[k].imag(), 1e-12) << k;
    }

    std::vector<double> backRe(8), backIm(8);
    // The round trip is compared with the input without dividing by 8, so the inverse itself has
    // to apply the 1/n factor.
    Fourier::fft(8, true, re.data(), im.data(), backRe.data(), backIm.data());
    for (std::size_t t = 0; t < 8; ++t) {
        EXPECT_NEAR(backRe[t], signal.re[t], 1e-12) << t;
        EXPECT_NEAR(backIm[t], signal.im[t], 1e-12) << t;
    }
}

TEST(Fourier, MagnitudeAndPowerFollowTheTransform)
{
    Signal const signal;
    std::vector<std::complex<double>> const expected = dft(signal.re, std::vector<double>(8, 0.0), +1.0);
    std::vector<double> magnitude = signal.re, phase(8, 0.0);
    // In place as well: the arrays go in as real and imaginary parts and come back as magnitude
    // and phase. The phase reveals the exponent's sign, which the magnitude of a real signal
    // cannot.
    Fourier::magnitudePhaseFFT(8, magnitude.data(), phase.data(), magnitude.data(), phase.data());
    std::vector<double> power(8), powerPhase(8);
    std::vector<double> input = signal.re;
    // A null imaginary input has to act like zeros, since the result is compared with the same
    // reference.
    Fourier::powerPhaseFFT(8, input.data(), nullptr, power.data(), powerPhase.data());
    std::vector<double> fromPower(8);
    Fourier::toMagnitude(8, power.data(), fromPower.data());
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(magnitude[k], std::abs(expected[k]), 1e-12) << k;
        EXPECT_NEAR(phase[k], std::arg(expected[k]), 1e-12) << k;
        EXPECT_NEAR(powerPhase[k], std::arg(expected[k]), 1e-12) << k;
        EXPECT_NEAR(fromPower[k], magnitude[k], 1e-12) << k;
    }
}

TEST(Fourier, TransformsLeaveTheOutputAloneForUnusableArguments)
{
    std::vector<double> in(8, 1.0);
    // The 7.0 marks untouched elements. The calls below try sizes that are no power of two (6, 1
    // and 0) and a missing imaginary output; one stray write would break the final comparison.
    std::vector<double> re(8, 7.0), im(8, 7.0);
    Fourier::fft(6, false, in.data(), nullptr, re.data(), im.data());
    Fourier::fft(8, false, in.data(), nullptr, re.data(), nullptr);
    Fourier::fft(1, false, in.data(), nullptr, re.data(), im.data());
    Fourier::fftPedantic(6, false, in.data(), nullptr, re.data(), im.data());
    Fourier::fftPedantic(0, false, in.data(), nullptr, re.data(), im.data());
    EXPECT_EQ(re, std::vector<double>(8, 7.0));
    EXPECT_EQ(im, std::vector<double>(8, 7.0));
}

TEST(Fourier, WindowIsAScaledPeriodicHammingWindow)
{
    int constexpr n = 16;
    std::vector<double> window(n, -1.0);
    Fourier::makeWindow(window.data(), n, n);
    // Dividing by n rather than n - 1 makes the window periodic, so its smallest value stands at
    // index 0 and is not repeated at the end. With n = 16 the divisor is 8.64: index 0 gives
    // (4/46) / 8.64, about 0.0101, and index 8 gives 1 / 8.64, about 0.1157.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(window[i], (25.0 / 46 - 21.0 / 46 * std::cos(kTwoPi * i / n)) / (0.54 * n), 1e-15) << i;

    // A window longer than the array is cut to it; hamming keeps the length in its formula
    // but never writes past the array.
    std::vector<double> cut(n + 1, -1.0);
    Fourier::makeWindow(cut.data(), n, 40);
    EXPECT_EQ(std::vector<double>(cut.begin(), cut.end() - 1), window);
    EXPECT_EQ(cut[n], -1.0);
    std::vector<double> longer(n + 1, -1.0);
    Fourier::hamming(longer.data(), n, 40);
    EXPECT_NEAR(longer[1], (25.0 / 46 - 21.0 / 46 * std::cos(kTwoPi / 40)) / (0.54 * 40), 1e-15);
    EXPECT_EQ(longer[n], -1.0);
}

TEST(Fourier, BitHelpers)
{
    EXPECT_FALSE(Fourier::IsPowerOfTwo(0));
    // One counts as no power of two here, in line with the transforms refusing a size of 1.
    EXPECT_FALSE(Fourier::IsPowerOfTwo(1));
    EXPECT_TRUE(Fourier::IsPowerOfTwo(2));
    EXPECT_FALSE(Fourier::IsPowerOfTwo(6));
    EXPECT_TRUE(Fourier::IsPowerOfTwo(1u << 31));
    EXPECT_EQ(Fourier::NumberOfBitsNeeded(1), 0u);
    EXPECT_EQ(Fourier::NumberOfBitsNeeded(2048), 11u);
    // The result is the position of the lowest set bit: 6 is 0b110, which gives 1. For a power of
    // two that equals its base-2 logarithm.
    EXPECT_EQ(Fourier::NumberOfBitsNeeded(6), 1u);
    EXPECT_EQ(Fourier::ReverseBits(0b0011, 4), 0b1100u);
    // Just the low three bits take part: 0b1011 is cut to 011 and reversed to 110.
    EXPECT_EQ(Fourier::ReverseBits(0b1011, 3), 0b110u);
}

TEST(Fourier, FrequencyOfABin)
{
    EXPECT_EQ(Fourier::getFrequencyByIndex(44100, 2048, 0), 0.0);
    EXPECT_EQ(Fourier::getFrequencyByIndex(44100, 2048, 1024), 22050.0);
    // Bins above the middle stand for negative frequencies: 1025 lies 1023 bins below 2048, which
    // gives about -22028.5 Hz. The middle bin itself stays positive.
    EXPECT_DOUBLE_EQ(Fourier::getFrequencyByIndex(44100, 2048, 1025), -44100.0 * 1023 / 2048);
    EXPECT_EQ(Fourier::getFrequencyByIndex(44100, 2048, 2048), 0.0);
    // A size of zero has to give 0 instead of a division by zero.
    EXPECT_EQ(Fourier::getFrequencyByIndex(44100, 0, 0), 0.0);
}

// The detector's transform gives the magnitudes of the pedantic one's bins, DC to Nyquist, to
// single precision; the flux reads nothing else.
TEST(RealTransform, BinsMatchThePedanticTransform)
{
    for (int const n : {2, 8, 256, 2048}) {
        std::vector<double> input(n);
        for (int i = 0; i < n; ++i)
            input[i] = std::sin(0.37 * i) + 0.25 * std::cos(1.9 * i * i);
        std::vector<double> expectedRe(n), expectedIm(n);
        Fourier::fftPedantic(n, false, input.data(), nullptr, expectedRe.data(), expectedIm.data());
        // Single-precision error grows with the size of the whole spectrum, so the tolerance is
        // scaled by the largest bin; a margin relative to a tiny bin would be too strict.
        double largest = 0.0;
        for (int k = 0; k <= n / 2; ++k)
            largest = std::max(largest, std::hypot(expectedRe[k], expectedIm[k]));

        Zanvel::Proc::BeatDetection::RealTransform transform(n);
        for (int i = 0; i < n; ++i)
            transform.Input()[i] = static_cast<float>(input[i]);
        transform.Transform();
        // Real and imaginary parts alternate, with bin k at 2k and 2k + 1. The n / 2 + 1 bins take
        // n + 2 floats, so n = 2 already reads four.
        float const* const bins = transform.Output();
        for (int k = 0; k <= n / 2; ++k) {
            // Comparing magnitudes leaves the exponent's sign open, as it just conjugates the bins
            // of a real signal.
            EXPECT_NEAR(std::hypot(bins[2 * k], bins[2 * k + 1]), std::hypot(expectedRe[k], expectedIm[k]),
                        1e-6 * largest)
                << n << " " << k;
        }
    }
}
