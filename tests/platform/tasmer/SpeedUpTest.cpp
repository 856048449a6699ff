/*
 * Checks that the speed-up filter divides the time line of a stream by a factor, for video by
 * retiming frames and for audio by changing tempo without changing pitch. fasterVideo and
 * fasterWav open a test clip and put the filter on it. The tests then read to the end or seek
 * first, comparing times in microseconds, frame counters and samples with values worked out from
 * the source. The last tests cover how a tempo factor is split into stages and which factors are
 * refused.
 */
#include "TestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/AudioTempo.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsFilterSpeedUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamAudio;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ImplNames;

Zanvel::Proc::SettingsFilterSpeedUp speedUp(double factor)
{
    Zanvel::Proc::SettingsFilterSpeedUp settings;
    settings.SetSpeedUp(factor);
    return settings;
}

boost::intrusive_ptr<IStreamVideo> fasterVideo(double factor)
{
    return filters()->CreateVideoFilter(Zanvel::Proc::DecodingStreamVideo::Open(TestMedia::Get().videoOnly, 0),
                                        speedUp(factor), ImplNames::DEFAULT);
}

boost::intrusive_ptr<IStreamAudio> fasterWav(double factor)
{
    return filters()->CreateAudioFilter(Zanvel::Proc::DecodingStreamAudio::Open(TestMedia::Get().wav, 0),
                                        speedUp(factor), ImplNames::DEFAULT);
}

TEST(VideoSpeedUp, DividesDurationAndFrameTimesByTheFactorAndKeepsEveryFrame)
{
    for (double const factor : {2.0, 0.5, 1.25}) {
        boost::intrusive_ptr<IStreamVideo> stream = fasterVideo(factor);
        // Rounded the same way as the frame times below, so that the end of the last frame can be
        // compared with it exactly.
        long long const duration = std::llround(kFrameCount * kFrameDuration / factor);
        EXPECT_EQ(stream->GetDuration(), duration) << factor;
        int count = 0;
        long long end = 0;
        // Read returns null at the end of the stream, which ends the loop.
        while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
            EXPECT_EQ(frame->GetTime(), std::llround(count * kFrameDuration / factor)) << factor << " frame " << count;
            EXPECT_EQ(frame->GetTime(), end) << "frames join";
            // The counter is read from the frame itself, so a dropped, repeated or reordered frame
            // shows even when the times are right.
            EXPECT_EQ(FrameCounterOf(*frame), count) << factor;
            end = frame->GetTime() + frame->GetDuration();
            ++count;
        }
        EXPECT_EQ(count, kFrameCount) << factor;
        EXPECT_EQ(end, duration) << factor;
    }
}

TEST(VideoSpeedUp, SeeksToTheSourceFrameShowingAtTheScaledTime)
{
    boost::intrusive_ptr<IStreamVideo> twice = fasterVideo(2.0);
    // Seeking takes a time on the sped-up line: 1 s at factor 2 is 2 s of the source, where frame
    // 50 of 40 ms starts.
    seek(*twice, 1000000);
    boost::intrusive_ptr<IDataVideo> frame = twice->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetTime(), 1000000);
    EXPECT_EQ(FrameCounterOf(*frame), 50);
    // The position moves past the frame just read, which lasts 40 / 2 = 20 ms here.
    EXPECT_EQ(twice->GetPosition(), 1020000);

    boost::intrusive_ptr<IStreamVideo> half = fasterVideo(0.5);
    seek(*half, 1000000);
    frame = half->Read();
    ASSERT_TRUE(frame);
    // A seek into the middle of a frame gives that frame with its own start time, not the time
    // asked for. At half speed each frame lasts 80 ms, so 1 s falls in frame 12.
    EXPECT_EQ(frame->GetTime(), 960000) << "frame 12 shows from 0.96 to 1.04 s";
    EXPECT_EQ(FrameCounterOf(*frame), 12);
}

TEST(VideoSpeedUp, UnderTheFrameRateFilterSkipsOrRepeatsFrames)
{
    Zanvel::Proc::SettingsFilterFrameRate rate;
    // This is the rate of the source clip, so only the speed-up makes the filter skip or repeat.
    rate.SetFrameRate(boost::rational<long long>(25, 1));
    for (double const factor : {2.0, 0.5}) {
        boost::intrusive_ptr<IStreamVideo> stream = filters()->CreateVideoFilter(fasterVideo(factor), rate, ImplNames::DEFAULT);
        int count = 0;
        while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
            EXPECT_EQ(frame->GetTime(), count * kFrameDuration);
            // The cast rounds down to the frame showing at that time: factor 2 gives 0, 2, 4 and
            // factor 0.5 gives 0, 0, 1, 1.
            EXPECT_EQ(FrameCounterOf(*frame), static_cast<int>(count * factor)) << factor << " frame " << count;
            ++count;
        }
        EXPECT_EQ(count, static_cast<int>(std::ceil(kFrameCount / factor))) << factor;
    }
}

// Channel 0 of the stream's blocks, with checks that they join and keep the source's format.
std::vector<std::int16_t> listen(IStreamAudio& stream, long long& firstTime)
{
    std::vector<std::int16_t> samples;
    // A negative time marks that no block has been seen, and it is what the caller gets from a
    // stream without blocks.
    firstTime = -1;
    long long end = 0;
    while (boost::intrusive_ptr<IDataAudio> block = stream.Read()) {
        Zanvel::Conf::SampleInfo const info = block->GetSampleInfo();
        EXPECT_EQ(info.sampleRate, kWavRate);
        EXPECT_EQ(info.sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
        EXPECT_EQ(block->GetChannelCount(), 2);
        if (firstTime < 0)
            firstTime = block->GetTime();
        else
            EXPECT_EQ(block->GetTime(), end) << "blocks join";
        end = block->GetTime() + block->GetDuration();
        // The size and the copy below rely on two interleaved channels of 16-bit samples, as
        // checked above.
        std::vector<std::int16_t> interleaved(static_cast<std::size_t>(block->GetSampleCount()) * 2);
        std::memcpy(interleaved.data(), block->GetBuffer()->GetData(), interleaved.size() * sizeof(std::int16_t));
        for (std::size_t i = 0; i < interleaved.size(); i += 2)
            samples.push_back(interleaved[i]);
    }
    return samples;
}

// Rising zero crossings per second: the pitch of the quiet 440 Hz tone between the clicks.
double pitchOf(std::vector<std::int16_t> const& samples)
{
    // A crossing needs a negative sample followed by one at or above zero, so each period of the
    // tone counts once.
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += samples[i - 1] < 0 && samples[i] >= 0;
    return crossings * static_cast<double>(kWavRate) / static_cast<double>(samples.size());
}

TEST(AudioSpeedUp, KeepsRateAndPitchAndLastsTheDurationDividedByTheFactor)
{
    for (double const factor : {2.0, 0.5, 3.0, 0.3}) {
        boost::intrusive_ptr<IStreamAudio> stream = fasterWav(factor);
        long long const duration = std::llround(kWavDuration / factor);
        EXPECT_EQ(stream->GetDuration(), duration) << factor;
        EXPECT_EQ(stream->GetFormatCodec()->GetSampleInfo().sampleRate, kWavRate);

        long long firstTime = 0;
        std::vector<std::int16_t> const samples = listen(*stream, firstTime);
        EXPECT_EQ(firstTime, 0);
        // Comparing the exact number of samples catches audio lost or padded at the end, which the
        // stream's stated duration would not show.
        EXPECT_EQ(static_cast<long long>(samples.size()), duration * kWavRate / 1000000) << factor;
        EXPECT_EQ(stream->GetPosition(), duration) << factor;
        // Merely playing the samples faster would move the tone to 880 Hz at factor 2 and 220 Hz
        // at 0.5, far outside the tolerance.
        EXPECT_NEAR(pitchOf(samples), 440.0, 15.0) << factor;
    }
}

TEST(AudioSpeedUp, SeeksToTheScaledSourceTime)
{
    boost::intrusive_ptr<IStreamAudio> stream = fasterWav(2.0);
    // At factor 2 this is 1 s into a source of 3 s, so 2 s of source remain and last 1 s.
    seek(*stream, 500000);
    long long firstTime = 0;
    std::vector<std::int16_t> const rest = listen(*stream, firstTime);
    EXPECT_EQ(firstTime, 500000);
    EXPECT_EQ(rest.size(), static_cast<std::size_t>(kWavRate)) << "the second of 0.5 .. 1.5 s";
    EXPECT_EQ(stream->GetPosition(), 1500000);

    // Going back to the start first means there is audio left to read, so the empty read comes
    // from Terminate.
    seek(*stream, 0);
    stream->Terminate();
    EXPECT_FALSE(stream->Read()) << "no silence after the end either";
}

TEST(AudioSpeedUp, ChainsTempoFiltersOfOneHalfToTwo)
{
    struct Case
    {
        double factor;
        std::vector<double> stages;
    };
    // The stages multiply to the factor, with full steps of 2 or 0.5 first and the remainder last:
    // 3 is 2 * 1.5, and 0.1 is 0.5 * 0.5 * 0.5 * 0.8. A factor of 1 still gets one stage.
    for (Case const& c : {Case{1.0, {1.0}}, Case{2.0, {2.0}}, Case{3.0, {2.0, 1.5}}, Case{8.0, {2.0, 2.0, 2.0}},
                          Case{0.5, {0.5}}, Case{0.3, {0.5, 0.6}}, Case{0.1, {0.5, 0.5, 0.5, 0.8}}}) {
        std::vector<double> const stages = Zanvel::Proc::AudioTempo::StagesFor(c.factor);
        // The loop indexes both lists by the same count, so a differing length must stop the test
        // first.
        ASSERT_EQ(stages.size(), c.stages.size()) << c.factor;
        for (std::size_t i = 0; i < stages.size(); ++i)
            EXPECT_DOUBLE_EQ(stages[i], c.stages[i]) << c.factor;
    }
}

TEST(SpeedUp, RefusesFactorsThatAreNotPositiveNumbers)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for zero or less lets it through. The exception is expected while the filter is created,
    // before anything is read.
    for (double const factor : {0.0, -1.0, nan, infinity}) {
        EXPECT_THROW(fasterVideo(factor), FilterException) << factor;
        EXPECT_THROW(fasterWav(factor), FilterException) << factor;
    }
    // 2 to the power 21 would take 21 stages of 2.0, and its inverse as many of 0.5. Video only
    // divides times, so the same factor is accepted there.
    EXPECT_THROW(fasterWav(std::ldexp(1.0, 21)), FilterException) << "more tempo filters than a chain may have";
    EXPECT_THROW(fasterWav(std::ldexp(1.0, -21)), FilterException);
    EXPECT_NO_THROW(fasterVideo(std::ldexp(1.0, 21))) << "retiming has no such bound";
}

} // namespace
