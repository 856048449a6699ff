#pragma once

#include "RealTransform.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// The working state of one analysis run: a spectral-flux onset function over 16-bit mono
// samples, one value per hop, whose normalised peaks become the beats.
class OnsetDetector
{
public:
    // Sizes the frames for `sampleRate`. Throws ProcException for a rate that leaves no sample
    // per hop or asks for frames beyond what the detector allocates.
    OnsetDetector(int sampleRate, double hop, double window);

    int HopBytes() const { return hopBytes_; }
    int FrameLength() const { return frameLength_; }
    int HopSamples() const { return hopBytes_ / 2; }

    // Takes the little-endian 16-bit samples of one read (an empty read adds none) and appends
    // the flux of the frame ending with them.
    void AddFrame(char const* bytes, std::size_t count);

    // Beat time in microseconds to height above the local mean, for the frames so far.
    std::map<long long, double> Beats(double delta, double alpha);

private:
    void storeSamples(char const* bytes, std::size_t count);
    void windowFrame();
    void toMagnitudes();
    double flux() const;

    double hop_;
    int hopBytes_;
    int frameLength_;
    // The last N samples, written cyclically from position_.
    std::vector<float> ring_;
    int position_ = 0;
    RealTransform transform_;
    std::vector<float> weights_;
    // Magnitudes DC to Nyquist of this frame and of the one before.
    std::vector<float> magnitudes_;
    std::vector<float> previous_;
    std::vector<double> onset_;
};

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
