#include "OnsetDetector.h"

#include "Fourier.h"
#include "Peaks.h"

#include "Zanvel/Proc/ProcException.h"

#include <boost/math/special_functions/round.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

namespace {

double constexpr kLn2 = 0.6931471805599453;
double constexpr kSampleScale = 0.000030517578125; // 2^-15
// Peaks closer than this many seconds count as one.
double constexpr kPeakSpacing = 0.06;
// The longest frame. Real audio stays far below it (2 048 samples at 44 100 Hz); a rate that a
// broken file may claim could otherwise ask for gigabytes of frame buffers.
int constexpr kMaxFrameLength = 1 << 20;

int hopSamplesFor(int sampleRate, double hop)
{
    int const samples = boost::math::iround(hop * sampleRate);
    if (samples < 1)
        ZANVEL_THROW(ProcException, "Sample rate " + std::to_string(sampleRate) + " Hz is too low for beat detection.");
    return samples;
}

int frameLengthFor(int sampleRate, double window)
{
    double const exponent = boost::math::round(std::log(sampleRate * window) / kLn2);
    if (exponent > std::log2(static_cast<double>(kMaxFrameLength)))
        ZANVEL_THROW(ProcException, "Sample rate " + std::to_string(sampleRate) + " Hz is too high for beat detection.");
    return static_cast<int>(std::floor(std::pow(2.0, exponent) + 0.5));
}

} // namespace

OnsetDetector::OnsetDetector(int sampleRate, double hop, double window)
    : hop_(hop)
    , hopBytes_(2 * hopSamplesFor(sampleRate, hop))
    , frameLength_(frameLengthFor(sampleRate, window))
    , ring_(frameLength_)
    , transform_(frameLength_)
    , weights_(frameLength_)
    , magnitudes_(frameLength_ / 2 + 1)
    , previous_(frameLength_ / 2 + 1)
{
    std::vector<double> weights(frameLength_);
    Fourier::makeWindow(weights.data(), frameLength_, frameLength_);
    double const gain = std::sqrt(static_cast<double>(frameLength_));
    for (int i = 0; i < frameLength_; ++i)
        weights_[i] = static_cast<float>(weights[i] * gain);
}

void OnsetDetector::AddFrame(char const* bytes, std::size_t count)
{
    storeSamples(bytes, count);
    windowFrame();
    transform_.Transform();
    toMagnitudes();
    onset_.push_back(flux());
    magnitudes_.swap(previous_);
}

std::map<long long, double> OnsetDetector::Beats(double delta, double alpha)
{
    Peaks::normalise(onset_);
    int const width = boost::math::iround(kPeakSpacing / hop_);
    std::map<long long, double> beats;
    for (auto const& peak : Peaks::findPeaks(onset_, width, delta, alpha, true)) {
        auto const time = static_cast<long long>((static_cast<double>(peak.first) * hop_) * 1000000.0);
        beats.emplace(time, peak.second);
    }
    return beats;
}

void OnsetDetector::storeSamples(char const* bytes, std::size_t count)
{
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        auto const low = static_cast<std::uint8_t>(bytes[i]);
        auto const high = static_cast<std::uint8_t>(bytes[i + 1]);
        auto const sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
        ring_[position_] = static_cast<float>(sample * kSampleScale);
        if (++position_ == frameLength_)
            position_ = 0;
    }
}

// The last N samples, oldest first, under the window: the ring from the write position to its
// end, then from its start.
void OnsetDetector::windowFrame()
{
    float* const frame = transform_.Input();
    float const* const weights = weights_.data();
    float const* const ring = ring_.data();
    int const older = frameLength_ - position_;
    for (int i = 0; i < older; ++i)
        frame[i] = weights[i] * ring[position_ + i];
    for (int i = older; i < frameLength_; ++i)
        frame[i] = weights[i] * ring[i - older];
}

// The magnitudes of the bins the flux reads, DC to Nyquist; for real input the upper half
// mirrors the lower one.
void OnsetDetector::toMagnitudes()
{
    float const* const bins = transform_.Output();
    float* const magnitudes = magnitudes_.data();
    int const count = static_cast<int>(magnitudes_.size());
    for (int k = 0; k < count; ++k)
        magnitudes[k] = std::sqrt(bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1]);
}

// The half-wave rectified growth of the magnitudes from the previous frame, DC to Nyquist.
double OnsetDetector::flux() const
{
    double sum = 0.0;
    for (std::size_t k = 0; k < magnitudes_.size(); ++k)
        sum += std::max(0.0f, magnitudes_[k] - previous_[k]);
    return sum;
}

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
