/*
 * Builds the sound stream of a clip and judges it by what can be read back: its length, its end
 * time and its loudest sample. The fixture holds the controller that answers the builders, a clip
 * record and a decoded tone. A test changes the clip's part, volume, fades or effects, calls
 * build, and passes the result to listen, which reads it to the end. Since that uses a stream up,
 * tests that measure several chains decode the file again for each one.
 */
#include "ChainTestSupport.h"

#include "Media/Audio.h"
#include "Media/SourceController.h"
#include "Media/StreamBuilder.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using AudioBuilder = Media::StreamBuilder<Media::Audio, Zanvel::Proc::IStreamAudio, Zanvel::Conf::SampleInfo>;
using AudioStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>;

long long constexpr kWholeSound = 5 * kSecond;

// What a test reads off the sound of a chain: its length and the loudest sample in a window.
struct Sound
{
    long long samples = 0;
    long long end = 0;
    int peakInWindow = 0;
};

// Reads the whole stream (16-bit interleaved samples) and takes the peak from `windowStart`
// to `windowEnd` (microseconds).
Sound listen(Zanvel::Proc::IStreamAudio& stream, long long windowStart = 0, long long windowEnd = 1LL << 60)
{
    Sound sound;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataAudio> block = stream.Read()) {
        EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
        auto const* samples = reinterpret_cast<std::int16_t const*>(block->GetBuffer()->GetData());
        int const channels = block->GetChannelCount();
        for (int i = 0; i < block->GetSampleCount(); ++i) {
            // The sample's own time: sample 24000 of a block lies 24000 * 1000000 / 48000 = 500000
            // us after the block's start. kSecond is a long long, so the product is formed in 64
            // bits before the division.
            long long const time = block->GetTime() + i * kSecond / ChainMedia::kSampleRate;
            // The window includes its start and excludes its end. If no sample falls inside it,
            // the peak stays 0.
            if (time < windowStart || time >= windowEnd)
                continue;
            for (int channel = 0; channel < channels; ++channel)
                sound.peakInWindow = std::max(sound.peakInWindow, std::abs(int(samples[i * channels + channel])));
        }
        // Length and end cover the whole stream, whatever the window; a stereo pair counts as one
        // sample.
        sound.samples += block->GetSampleCount();
        sound.end = block->GetTime() + block->GetDuration();
    }
    return sound;
}

class AudioChain : public testing::Test
{
protected:
    AudioChain()
    {
        clip.source = &track;
        clip.from = 0;
        // The clip counts in milliseconds while range lengths are in microseconds, so 5000000
        // becomes 5000 here.
        clip.to = kWholeSound / 1000;
    }

    // The builder has its answer by the end of its constructor, so it can be dropped here; the
    // returned pointer keeps the stream alive.
    AudioStreamPtr build(long long length, AudioStreamPtr const& stream)
    {
        AudioBuilder const builder(&clip, stream, Zanvel::Conf::SampleInfo(), length, &format);
        return builder.stream();
    }

    AudioStreamPtr build(long long length) { return build(length, decoded); }

    int plainPeak() { return listen(*decodedAudio(ChainMedia::Get().wav)).peakInWindow; }

    // Has to exist before a builder is made, because a request that nobody answers leaves the
    // builder without a stream.
    Media::SourceController controller;
    Media::Audio track;
    Media::Audio format;
    Media::Source<Media::Audio> clip;
    AudioStreamPtr decoded = decodedAudio(ChainMedia::Get().wav);
};

TEST_F(AudioChain, UnchangedClipIsTheDecodedStreamItself)
{
    EXPECT_EQ(build(kWholeSound), decoded) << "volume 100, whole stream, own length: no filter at all";
}

TEST_F(AudioChain, VolumeScalesEverySample)
{
    int const plain = plainPeak();
    // A silent file would meet the expectation at each volume, so the tone has to be clearly
    // audible first.
    ASSERT_GT(plain, 3000);
    // A plain peak of 4000 should become 10000, 2000 and 0. The 250 case also relies on a tone
    // that peaks below about 13107, since 2.5 times more would leave the 16-bit range.
    for (int const volume : {250, 50, 0}) {
        clip.volume = volume;
        AudioStreamPtr const stream = build(kWholeSound, decodedAudio(ChainMedia::Get().wav));
        ASSERT_TRUE(stream);
        EXPECT_NEAR(listen(*stream).peakInWindow, plain * volume / 100.0, 2.0) << volume;
    }
}

// 3000 ms of the file on a 6000 ms range: cut to the part, then half speed.
TEST_F(AudioChain, PartOnALongerRangeIsCutAndSlowedDown)
{
    clip.from = 1000;
    clip.to = 4000;
    AudioStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetDuration(), 6 * kSecond);
    // Changing the tempo works in windows of some milliseconds; the last one may fall short.
    Sound const sound = listen(*stream);
    // One percent either way: 288000 samples may differ by 2880, and the end at 6000000 us by
    // 60000 us.
    EXPECT_NEAR(sound.samples, 6 * ChainMedia::kSampleRate, 6 * ChainMedia::kSampleRate / 100);
    EXPECT_NEAR(sound.end, 6 * kSecond, 6 * kSecond / 100);
}

TEST_F(AudioChain, RangeOfTheSameWholeMillisecondsGetsNoSpeedChange)
{
    clip.from = 1000;
    clip.to = 4000;
    // 3000999 us is 3000 whole milliseconds, the same as the part from 1000 to 4000. The stream
    // therefore keeps exactly 3 s and 144000 samples instead of being stretched by the odd 999 us.
    AudioStreamPtr const stream = build(3 * kSecond + 999);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetDuration(), 3 * kSecond) << "the cut part as it is";
    Sound const sound = listen(*stream);
    EXPECT_EQ(sound.samples, 3 * ChainMedia::kSampleRate);
    EXPECT_EQ(sound.end, 3 * kSecond);
}

TEST_F(AudioChain, RangeLengthOfZeroOrLessIsRefused)
{
    clip.from = 1000;
    clip.to = 4000;
    for (long long const length : {0LL, -1LL}) {
        // The exception leaves through the builder's constructor. Another exception type is not
        // caught here and fails the test too.
        try {
            build(length);
            ADD_FAILURE() << "a range of " << length << " us was accepted";
        } catch (std::invalid_argument const& error) {
            EXPECT_THAT(error.what(), HasSubstr("range length")) << length;
        }
    }
}

// 1 s fade-in: silence at the start, half the level at 0.5 s, the full level after 1 s.
TEST_F(AudioChain, FadeInRaisesTheLevelFromSilence)
{
    int const plain = plainPeak();
    clip.fadeIn = 1000;
    struct Window
    {
        long long start;
        long long end;
        double share;
        double tolerance;
    };
    // During the first 2 ms the ramp reaches only 0.002, within the 0.01 allowed. The middle
    // window ends at 0.505, and its 10 ms hold over four periods of the 440 Hz tone, so the peak
    // really meets a crest.
    for (Window const window : {Window{0, 2000, 0.0, 0.01}, Window{495000, 505000, 0.5, 0.02},
                                Window{2 * kSecond, 3 * kSecond, 1.0, 0.01}}) {
        AudioStreamPtr const stream = build(kWholeSound, decodedAudio(ChainMedia::Get().wav));
        ASSERT_TRUE(stream);
        double const share = double(listen(*stream, window.start, window.end).peakInWindow) / plain;
        EXPECT_NEAR(share, window.share, window.tolerance) << "from " << window.start;
    }
}

TEST_F(AudioChain, EffectsRunInTheClipsOrderAndNeedSettings)
{
    TestSettingsFactory settingsFactory;
    std::unique_ptr<Effect::Object> const first = effectOfKind(9);
    std::unique_ptr<Effect::Object> const second = effectOfKind(3);
    // The clip holds bare pointers; the unique_ptrs above own the records and must outlive the
    // build.
    clip.effects = {first.get(), second.get()};
    for (std::uint32_t const kind : {9u, 3u})
        settingsFactory.answer(kind, [] { return new Zanvel::Proc::SettingsEffectAudioFadeInFadeOut; });

    AudioStreamPtr const stream = build(kWholeSound);
    ASSERT_TRUE(stream);
    EXPECT_NE(stream, decoded);
    // The higher kind comes first, so a chain that sorted its effects by kind would be noticed.
    EXPECT_THAT(settingsFactory.requested, ElementsAre(9u, 3u));
    EXPECT_NEAR(listen(*stream).peakInWindow, plainPeak(), 2.0) << "a fade without interval leaves the level";

    // The factory was given nothing for kind 20, so it stays silent and the build has to throw.
    std::unique_ptr<Effect::Object> const unanswered = effectOfKind(20);
    clip.effects = {unanswered.get()};
    EXPECT_THROW(build(kWholeSound, decodedAudio(ChainMedia::Get().wav)), std::runtime_error);
}

} // namespace
