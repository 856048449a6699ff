/*
 * Checks how an onset detector derives its frame and hop sizes from the sample rate, which rates
 * it refuses, and which beats it reports. The beat tests feed it one hop of 16-bit bytes at a time
 * through AddFrame and ask for the beats after the last hop. One input is pure silence, the other
 * has a single click whose time must be exact.
 */
#include "OnsetDetector.h"

#include "Zanvel/Proc/ProcException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Zanvel::Proc::BeatDetection::OnsetDetector;

namespace {

double constexpr kHop = 0.01;
double constexpr kWindow = 0.04644;

struct Sizes
{
    // For the listed rates, the frame is the window in samples with its base-2 logarithm rounded:
    // 32000 Hz gives 1486 samples, or 10.54, hence 2048; 48000 Hz gives 2229, or 11.12, and 2048
    // again. The hop is rounded too, so 220.5 becomes 221.
    int sampleRate;
    int frameLength;
    int hopSamples;
};

class OnsetDetectorSizes : public testing::TestWithParam<Sizes>
{
};

// The bytes of one hop: 16-bit little-endian samples, `click` of them at 0.9 full scale first.
std::vector<char> hopBytes(int samples, int click)
{
    std::vector<char> bytes(static_cast<std::size_t>(2 * samples), 0);
    auto const loud = static_cast<std::uint16_t>(static_cast<std::int16_t>(0.9 * 32767));
    for (int i = 0; i < click; ++i) {
        // Low byte first, whatever the host's byte order: 29490 is 0x7332 and is stored as 0x32,
        // 0x73. The click must not be longer than the hop.
        bytes[2 * i] = static_cast<char>(loud & 0xff);
        bytes[2 * i + 1] = static_cast<char>(loud >> 8);
    }
    return bytes;
}

} // namespace

TEST_P(OnsetDetectorSizes, FrameAndHopFollowTheSampleRate)
{
    Sizes const& sizes = GetParam();
    OnsetDetector const detector(sizes.sampleRate, kHop, kWindow);
    EXPECT_EQ(detector.FrameLength(), sizes.frameLength);
    EXPECT_EQ(detector.HopSamples(), sizes.hopSamples);
    EXPECT_EQ(detector.HopBytes(), 2 * sizes.hopSamples);
}

INSTANTIATE_TEST_SUITE_P(Rates, OnsetDetectorSizes,
                         testing::Values(Sizes{8000, 512, 80}, Sizes{22050, 1024, 221}, Sizes{32000, 2048, 320},
                                         Sizes{44100, 2048, 441}, Sizes{48000, 2048, 480},
                                         Sizes{96000, 4096, 960}, Sizes{50, 2, 1}),
                         [](testing::TestParamInfo<Sizes> const& info) {
                             return std::to_string(info.param.sampleRate) + "Hz";
                         });

TEST(OnsetDetector, RatesWithoutASamplePerHopOrBeyondTheLargestFrameAreRefused)
{
    // At 49 Hz a hop has 0.49 samples and rounds to none, while 50 Hz just reaches one.
    for (int const rate : {49, 20, 0, -44100, 100000000})
        EXPECT_THROW(OnsetDetector(rate, kHop, kWindow), Zanvel::Proc::ProcException) << rate;
}

TEST(OnsetDetector, SilenceHasNoBeats)
{
    OnsetDetector detector(8000, kHop, kWindow);
    std::vector<char> const silence = hopBytes(80, 0);
    for (int frame = 0; frame < 500; ++frame)
        detector.AddFrame(silence.data(), silence.size());
    EXPECT_TRUE(detector.Beats(0.35, 0.84).empty());
}

TEST(OnsetDetector, BeatTimeIsTheFrameTimeTruncatedToMicroseconds)
{
    // A click entering in hop 204 weighs most in the flux of frame 205, when the window's rise
    // carries it; 205 x 0.01 s comes out 1 microsecond short.
    OnsetDetector detector(8000, kHop, kWindow);
    std::vector<char> const silence = hopBytes(80, 0);
    // Sixteen samples at 8000 Hz last 2 ms, a fifth of the hop.
    std::vector<char> const click = hopBytes(80, 16);
    for (int frame = 0; frame < 400; ++frame) {
        std::vector<char> const& bytes = frame == 204 ? click : silence;
        detector.AddFrame(bytes.data(), bytes.size());
    }
    std::map<long long, double> const beats = detector.Beats(0.35, 0.84);
    ASSERT_EQ(beats.size(), 1u);
    // The product falls just below 2050000 in floating point and is truncated, so rounding in the
    // detector would change this value.
    EXPECT_EQ(beats.begin()->first, 2049999);
}
