#include "ChainTestSupport.h"

#include "Effect/Helper.h"
#include "Media/SourceController.h"
#include "Media/StreamBuilder.h"

#include "Zanvel/Proc/SettingsColorspaceConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;
using VideoBuilder = Media::StreamBuilder<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;
using VideoStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;

long long constexpr kFrame = ChainMedia::kFrameDuration;

class VideoChain : public testing::Test
{
protected:
    VideoChain() { clip.source = &track; }

    // The clip stream of `clip` over the generated 6 s video on a range of `length` us.
    VideoStreamPtr build(long long length, VideoStreamPtr stream = nullptr)
    {
        VideoBuilder const builder(&clip, stream ? stream : decodedVideo(ChainMedia::Get().video), clipResize(), length, &format);
        return builder.stream();
    }

    Media::SourceController controller;
    Media::Video track;
    Media::Video format = outputFormat();
    Media::Source<Media::Video> clip;
};

// 2 s .. 5 s of the source on a 1.5 s range: twice as fast, every frame kept.
TEST_F(VideoChain, CutAtDoubleSpeedPlaysTheSourcePartInHalfTheTime)
{
    clip.from = 2000;
    clip.to = 5000;
    VideoStreamPtr const stream = build(1500000);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetDuration(), 1500000);

    std::vector<FrameFacts> const frames = readAllFrames(*stream);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().counter, 2 * ChainMedia::kFrameRate);
    EXPECT_EQ(frames.back().counter, 5 * ChainMedia::kFrameRate - 1);
    EXPECT_EQ(frames.back().time + frames.back().duration, 1500000);
    for (FrameFacts const& frame : frames) {
        EXPECT_EQ(frame.counter, 2 * ChainMedia::kFrameRate + frame.time / (kFrame / 2)) << "at " << frame.time;
        EXPECT_EQ(frame.width, 160);
        EXPECT_EQ(frame.height, 120);
    }
}

// A source part that reaches beyond the stream's end is still cut at its start; deciding by
// the part's length alone would play such a clip from 0.
TEST_F(VideoChain, PartReachingBeyondTheStreamStillStartsAtFrom)
{
    clip.from = 4000;
    clip.to = 10000;
    VideoStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    EXPECT_EQ(frameAt(*stream, 0).counter, 4 * ChainMedia::kFrameRate);
}

TEST_F(VideoChain, WholeStreamAtItsOwnLengthKeepsItsFramesAndTimes)
{
    clip.from = 0;
    clip.to = 6000;
    VideoStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    std::vector<FrameFacts> const frames = readAllFrames(*stream);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(ChainMedia::kFrameCount));
    for (std::size_t number = 0; number < frames.size(); ++number) {
        EXPECT_EQ(frames[number].counter, static_cast<int>(number));
        EXPECT_EQ(frames[number].time, static_cast<long long>(number) * kFrame);
    }
}

// Speed factor = part / range: 3000 ms on 6000 ms plays at half speed.
TEST_F(VideoChain, PartOnALongerRangePlaysSlower)
{
    clip.from = 1000;
    clip.to = 4000;
    VideoStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetDuration(), 6 * kSecond);
    EXPECT_EQ(frameAt(*stream, 2 * kSecond).counter, 2 * ChainMedia::kFrameRate) << "source time 1 s + 2 s / 2";
}

TEST_F(VideoChain, RangeLengthOfZeroOrLessIsRefused)
{
    clip.from = 1000;
    clip.to = 4000;
    for (long long const length : {0LL, -1000000LL}) {
        try {
            build(length);
            ADD_FAILURE() << "a range of " << length << " us was accepted";
        } catch (std::invalid_argument const& error) {
            EXPECT_THAT(error.what(), HasSubstr("range length")) << length;
        }
    }
}

// 2 s fade-in: black at the start, half the brightness at 1 s, unchanged from 2 s on.
TEST_F(VideoChain, FadeInDarkensTheStartOfTheClip)
{
    clip.from = 0;
    clip.to = 6000;
    VideoStreamPtr const plain = build(6 * kSecond);
    clip.fadeIn = 2000;
    VideoStreamPtr const faded = build(6 * kSecond);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(faded);

    EXPECT_LT(frameAt(*faded, 0).lowerBrightness, 2.0);
    FrameFacts const half = frameAt(*faded, 1 * kSecond);
    EXPECT_NEAR(half.lowerBrightness / frameAt(*plain, 1 * kSecond).lowerBrightness, 0.5, 0.05);
    EXPECT_NEAR(frameAt(*faded, 3 * kSecond).lowerBrightness, frameAt(*plain, 3 * kSecond).lowerBrightness, 1.0);
}

TEST_F(VideoChain, FadeOutDarkensTheEndOfTheClip)
{
    clip.from = 0;
    clip.to = 6000;
    clip.fadeOut = 1000;
    VideoStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    std::vector<FrameFacts> const frames = readAllFrames(*stream);
    ASSERT_FALSE(frames.empty());
    EXPECT_GT(frames[ChainMedia::kFrameCount / 2].lowerBrightness, 50.0);
    EXPECT_LT(frames.back().lowerBrightness, 10.0);
}

// A still picture lasts its range, repeated at the output frame rate, at the output size.
TEST_F(VideoChain, StillImageIsStretchedToTheRangeAtTheOutputRate)
{
    clip.from = 0;
    clip.to = 0;
    VideoStreamPtr const stream = build(2 * kSecond, decodedVideo(ChainMedia::Get().png));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetDuration(), 2 * kSecond);
    std::vector<FrameFacts> const frames = readAllFrames(*stream);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(2 * ChainMedia::kFrameRate));
    for (FrameFacts const& frame : frames) {
        EXPECT_EQ(frame.counter, 7);
        EXPECT_EQ(frame.width, 160);
        EXPECT_EQ(frame.height, 120);
    }
    EXPECT_EQ(frames.back().time, (2 * ChainMedia::kFrameRate - 1) * kFrame);
}

TEST_F(VideoChain, StillImageNeedsAPositiveLengthAndOutputRate)
{
    VideoStreamPtr const picture = decodedVideo(ChainMedia::Get().png);
    EXPECT_THROW(build(0, picture), std::invalid_argument);
    format.frameRateN = 0;
    EXPECT_THROW(build(kSecond, decodedVideo(ChainMedia::Get().png)), std::invalid_argument);
}

// The clip's effects, answered with settings of real engine effects: a resizer of its own
// size per kind shows by the output size which effects ran after the final resize.
class VideoChainEffects : public VideoChain
{
protected:
    VideoChainEffects()
    {
        clip.from = 0;
        clip.to = 6000;
        for (std::uint32_t const kind : {1u, 7u, 12u, 15u, 16u, 35u}) {
            effects[kind] = effectOfKind(kind);
            settingsFactory.answer(kind, [kind] {
                auto* resizer = new Zanvel::Proc::SettingsResizer(clipResize(100 + kind, 50));
                resizer->SetResizeMode(1);
                return resizer;
            });
        }
    }

    void useEffects(std::vector<std::uint32_t> const& kinds)
    {
        clip.effects.clear();
        for (std::uint32_t const kind : kinds)
            clip.effects.push_back(effects.at(kind).get());
    }

    std::map<std::uint32_t, std::unique_ptr<Effect::Object>> effects;
    TestSettingsFactory settingsFactory;
};

TEST_F(VideoChainEffects, IndependentKindsComeFirstAndPictureInPictureKindsAfterTheResize)
{
    Effect::Helper helper;
    struct Case
    {
        std::vector<std::uint32_t> clipOrder;
        std::vector<std::uint32_t> applied;
        int outputWidth; // the output size unless a kind ran after the final resize
    };
    Case const cases[] = {
        {{7, 12, 1}, {1, 7, 12}, 112},
        {{35}, {35}, 160},
        {{15, 7}, {15, 7}, 160},  // the chroma key is no picture-in-picture kind
        {{16, 35, 12, 7}, {35, 7, 16, 12}, 112},
    };
    for (Case const& c : cases) {
        useEffects(c.clipOrder);
        settingsFactory.requested.clear();
        VideoStreamPtr const stream = build(6 * kSecond);
        ASSERT_TRUE(stream);
        EXPECT_THAT(settingsFactory.requested, ElementsAreArray(c.applied));
        EXPECT_EQ(frameAt(*stream, kSecond).width, c.outputWidth) << c.clipOrder.front();
    }
}

TEST_F(VideoChainEffects, WithoutTheEffectHelperEveryEffectRunsBeforeTheResize)
{
    useEffects({7, 12, 1});
    VideoStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    EXPECT_THAT(settingsFactory.requested, ElementsAreArray({7u, 12u, 1u}));
    EXPECT_EQ(frameAt(*stream, kSecond).width, 160);
}

TEST_F(VideoChainEffects, EffectConvertsTheFramesOfTheChain)
{
    Effect::Helper helper;
    settingsFactory.answer(7, [] {
        return new Zanvel::Proc::SettingsColorspaceConverter({Zanvel::PIX_FMT_BGRA}, false);
    });
    useEffects({7});
    VideoStreamPtr const stream = build(6 * kSecond);
    ASSERT_TRUE(stream);
    stream->RequestSeek(kSecond, nullptr);
    stream->DoSeek();
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixFmt(), Zanvel::PIX_FMT_BGRA);
    EXPECT_EQ(factsOf(frame).counter, ChainMedia::kFrameRate);
}

// Until the effect kinds exist nobody answers the settings request; the build fails with a
// readable error rather than going on without the effect.
TEST_F(VideoChain, EffectWithoutSettingsFailsTheBuild)
{
    Effect::Helper helper;
    clip.from = 0;
    clip.to = 6000;
    std::unique_ptr<Effect::Object> const blur = effectOfKind(7);
    clip.effects = {blur.get()};
    try {
        build(6 * kSecond);
        ADD_FAILURE() << "the clip was built without its effect";
    } catch (std::runtime_error const& error) {
        EXPECT_THAT(error.what(), HasSubstr("No engine settings for the clip's effect of type id 7"));
    }
    clip.effects = {nullptr};
    EXPECT_THROW(build(6 * kSecond), std::invalid_argument);
}

} // namespace
