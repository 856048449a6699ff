/*
 * Measures how closely the analyzer's beats match clicks at known times. Each case writes a WAV
 * file with clicks at one tempo, over silence or over a tone, decodes it and runs the analyzer on
 * it. Clicks and beats are then compared in both directions within the tolerance.
 */
#include "Analyzer.h"
#include "Zanvel/Core/CoreManager.h"

#include "MediaGenerator.h"
#include "MemoryAudioStream.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using Zanvel::Proc::BeatDetection::Analyzer;

namespace {

long long constexpr kTolerance = 20000; // microseconds
double constexpr kSeconds = 12.0;       // more than one block of the analyzer

// One case: the tempo of the clicks, and whether a 440 Hz tone sounds beneath them.
struct Track
{
    double bpm;
    bool overTone;
};

class ClickTrackAccuracy : public testing::TestWithParam<Track>
{
};

// The distance from `time` to the nearest beat.
long long distanceToNearest(std::map<long long, double> const& beats, long long time)
{
    // Only the beats on either side of the time can be nearest. With beats at 1000000 and 1500000,
    // the time 1490000 is 10000 from the later and 490000 from the earlier, so 10000. Without
    // beats the maximum stays and the check fails.
    long long nearest = std::numeric_limits<long long>::max();
    auto const after = beats.lower_bound(time);
    if (after != beats.end())
        nearest = after->first - time;
    if (after != beats.begin())
        nearest = std::min(nearest, time - std::prev(after)->first);
    return nearest;
}

} // namespace

// A stereo WAV at 44.1 kHz, decoded by the media core, the analyzer's parameters as they are.
TEST_P(ClickTrackAccuracy, EveryClickIsFoundAndEveryBeatIsAClick)
{
    Track const& track = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ToneSpec tone;
    tone.sampleRate = 44100;
    tone.channels = 2;
    tone.toneHz = track.overTone ? 440.0 : 0.0;
    // The clicks keep half a second away from both ends of the file.
    tone.clickSeconds = ClickTimes(track.bpm, 0.5, kSeconds - 0.5);
    std::string const path = MediaGenerator(folder.path().toStdString()).WriteWav("clicks.wav", kSeconds, tone);

    boost::intrusive_ptr<Analyzer> const analyzer = new Analyzer(Zanvel::Proc::DecodingStreamAudio::Open(path, 0),
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory());
    analyzer->Start();
    // Beats() waits for the run to end, so the map is complete.
    std::map<long long, double> const beats = analyzer->Beats();

    std::map<long long, double> clicks;
    // The tone sets in with the stream: an onset of its own.
    if (track.overTone)
        clicks.emplace(0, 1.0);
    for (double const seconds : tone.clickSeconds) {
        long long const time = std::llround(seconds * 1e6);
        clicks.emplace(time, 1.0);
        EXPECT_LE(distanceToNearest(beats, time), kTolerance) << "click at " << time << " us";
    }
    // The loop above catches missed clicks, this one beats where nothing clicked.
    for (auto const& beat : beats)
        EXPECT_LE(distanceToNearest(clicks, beat.first), kTolerance) << "beat at " << beat.first << " us";
}

INSTANTIATE_TEST_SUITE_P(Tempi, ClickTrackAccuracy,
                         testing::Values(Track{60, false}, Track{90, false}, Track{120, false}, Track{150, false},
                                         Track{60, true}, Track{90, true}, Track{120, true}, Track{150, true}),
                         [](testing::TestParamInfo<Track> const& info) {
                             // gtest allows no spaces or signs in these names, hence
                             // "60BpmOverTone". The cast drops fractions, so two tempi with the
                             // same whole part would clash.
                             return std::to_string(static_cast<int>(info.param.bpm)) + "Bpm"
                                    + (info.param.overTone ? "OverTone" : "OverSilence");
                         });
