#pragma once

#include <vector>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// The forward radix-2 transform of one size, with the bit-reversed order and the twiddles of
// every stage worked out once. Gives exactly the values of Fourier::fftPedantic, whose
// twiddles come from the same recurrence, for a fraction of its time on repeated frames.
class FourierPlan
{
public:
    // `n` is a power of two of at least 2.
    explicit FourierPlan(unsigned n);

    // Transforms real input `re` in place; `im` receives the imaginary parts.
    void forwardReal(double* re, double* im) const;

private:
    unsigned n_;
    // Pairs (i, j), i < j, whose values trade places in the bit-reversed order.
    std::vector<unsigned> swaps_;
    // The twiddles of the stage of half size h at [h, 2h).
    std::vector<double> twiddleRe_;
    std::vector<double> twiddleIm_;
};

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
