/*
 * Checks seeking and single-frame stepping of the player core against fake streams and renderers.
 * Times are in microseconds; the default fake frames last 40000 and the tone comes in blocks of
 * 100000. Tests give the core its streams first, then clear the observer where needed, so that
 * only the notices of the step under test remain. Results are read from three places: the picture
 * last shown, the positions reported, and the seeks that reached the stream.
 */
#include "PlayerCoreFixture.h"

#include "Zanvel/Player/PlayerException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Zanvel;
using namespace Zanvel::Player;
using PlayerTest::AudioStreamPtr;
using PlayerTest::VideoStreamPtr;

namespace {

class Seeking : public PlayerTest::CoreFixture
{
};

TEST_F(Seeking, WithoutStreamsASeekDoesNothing)
{
    EXPECT_FALSE(core->SetPositionSync(1000));
    EXPECT_TRUE(observer.positions().empty());
    EXPECT_EQ(video->count(), 0u);
}

TEST_F(Seeking, ShowsTheFrameAtTheTargetAndReportsItsStart)
{
    core->SetStreamSync(VideoStreamPtr(frames(10)));
    observer.clear();
    // 120000 / 40000 is 3, so the frame of index 3 starts exactly at the target and its start
    // equals the position reported.
    EXPECT_TRUE(core->SetPositionSync(120000));
    EXPECT_EQ(video->lastIndex(), 3);
    EXPECT_EQ(observer.positions(), std::vector<long long>{120000});
}

TEST_F(Seeking, ASeekAtOrPastTheEndGoesOneMillisecondBeforeTheLongerStream)
{
    auto stream = frames(10);
    core->SetStreamsSync(VideoStreamPtr(stream), AudioStreamPtr(tone(5)));
    core->SetPositionSync(600000);
    // Ten frames last 400000 and five tone blocks 500000. The longer stream sets the limit, so the
    // target becomes 500000 - 1000 = 499000, and the video stream gets that value although it ends
    // earlier.
    EXPECT_EQ(stream->seeks().back(), 499000);
}

TEST_F(Seeking, WhilePlayingPausesSeeksAndResumesQuietly)
{
    useAudioRenderer();
    core->SetStreamsSync(VideoStreamPtr(frames(100)), AudioStreamPtr(tone(100)));
    core->StartSync();
    observer.clear();
    EXPECT_TRUE(core->SetPositionSync(2000000));
    // The internal pause and resume must not reach the observer, or it would see the player stop
    // and start on each seek.
    EXPECT_TRUE(observer.statuses().empty());
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Playing);
    EXPECT_EQ(audio->m_start, 2000000);
    EXPECT_EQ(video->lastIndex(), 50);
}

// Frames that take a while to decode, so that the read-ahead thread is often in the middle of
// one when a seek comes.
class SlowFrames : public PlayerTest::FrameCounterStream
{
public:
    SlowFrames() : FrameCounterStream(100, 40000, 25, 1) {}
    boost::intrusive_ptr<Proc::IDataVideo> Read() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return FrameCounterStream::Read();
    }
};

TEST_F(Seeking, WhilePlayingTheFirstPictureIsTheTargetNeverOneReadAheadBeforeTheSeek)
{
    core->SetStreamSync(VideoStreamPtr(new SlowFrames));
    ASSERT_TRUE(core->SetPositionSync(0));
    core->StartSync();
    int const targets[] = {60, 10, 70, 30, 80, 20, 50, 5};
    for (int round = 0; round < 3; ++round)
    {
        for (int target : targets)
        {
            std::size_t const shown = video->count();
            // Waiting for two more pictures proves that playback is under way, so the reader is
            // likely to be in the middle of a frame when the stop comes.
            ASSERT_TRUE(eventually([&] { return video->count() >= shown + 2; }));
            core->StopSync();
            // The extra 1999 puts the target inside the frame instead of on its edge: for 60 it is
            // 2401999, still before frame 61 at 2440000.
            ASSERT_TRUE(core->SetPositionSync(target * 40000LL + 1999));
            // Checked before playback restarts, since a playing core would soon replace the
            // picture.
            EXPECT_EQ(video->lastIndex(), target) << "round " << round;
            core->StartSync();
        }
    }
}

TEST_F(Seeking, WithSyncDisabledASeekShowsNoPicture)
{
    core->SetStreamSync(VideoStreamPtr(frames(10)));
    core->DisableSync(true);
    EXPECT_TRUE(core->SetPositionSync(80000));
    // The seek still succeeds, but the renderer is handed a null frame in place of a picture.
    EXPECT_EQ(video->frames().back(), nullptr);
}

TEST_F(Seeking, NextFrameAtTheLastFrameKeepsThePictureAndReportsTheEnd)
{
    core->SetStreamSync(VideoStreamPtr(frames(3)));
    core->SetPositionSync(80000);
    ASSERT_EQ(video->lastIndex(), 2);
    observer.clear();
    core->GoToNextFrameSync();
    EXPECT_EQ(video->lastIndex(), 2);
    // Three frames end at 120000, so the reported position moves to the end while the picture of
    // frame 2 stays.
    EXPECT_EQ(observer.positions(), std::vector<long long>{120000});
}

TEST_F(Seeking, PreviousFrameAtTheFirstFrameOnlyReports)
{
    auto stream = frames(3);
    core->SetStreamSync(VideoStreamPtr(stream));
    core->SetPositionSync(0);
    std::size_t const seeks = stream->seeks().size();
    observer.clear();
    core->GoToPrevFrameSync();
    // At the first frame the step must not touch the stream; the position 0 is reported all the
    // same.
    EXPECT_EQ(stream->seeks().size(), seeks);
    EXPECT_EQ(observer.positions(), std::vector<long long>{0});
}

struct StepBackCase
{
    long long fps;
    long long frameDuration;
    long long frameIndex;
    long long expectedTarget;
};

class StepBack : public PlayerTest::CoreFixture, public ::testing::WithParamInterface<StepBackCase>
{
};

TEST_P(StepBack, GoesBackOneClampedFramePeriodPlusTheFrameShown)
{
    StepBackCase const c = GetParam();
    auto stream = frames(100, c.frameDuration, c.fps, 1);
    core->SetStreamSync(VideoStreamPtr(stream));
    core->SetPositionSync(c.frameIndex * c.frameDuration);
    core->GoToPrevFrameSync();
    // Counting starts from the end of the frame shown. For 25 fps and frame 5 that is 240000, and
    // 240000 - 40000 - 40000 = 160000, the start of frame 4. The other rows give 83334 and 450000.
    EXPECT_EQ(stream->seeks().back(), c.expectedTarget);
}

// 25 fps: 40000 back from the frame's end, plus its duration; 100 fps is clamped to 16666,
// 10 fps to 50000.
INSTANTIATE_TEST_SUITE_P(Table, StepBack,
                         ::testing::Values(StepBackCase{25, 40000, 5, 240000 - 40000 - 40000},
                                           StepBackCase{100, 10000, 10, 110000 - 16666 - 10000},
                                           StepBackCase{10, 100000, 5, 600000 - 50000 - 100000}));

TEST_F(Seeking, NextFrameWithoutVideoThrowsEvenWithAudio)
{
    core->SetStreamSync(AudioStreamPtr(tone(10)));
    try
    {
        // Stepping forward needs a video stream, so audio alone is refused. The description and
        // method name are compared word for word, which makes the texts part of the contract.
        core->GoToNextFrameSync();
        FAIL() << "no exception";
    }
    catch (InvalidArguments const& error)
    {
        EXPECT_EQ(error.description(), "m_pVideoStream==NULL");
        EXPECT_EQ(error.methodName(), "GoToNextFrame");
    }
}

TEST_F(Seeking, PreviousFrameWithoutStreamsFails)
{
    try
    {
        core->GoToPrevFrameSync();
        FAIL() << "no exception";
    }
    catch (PlayerException const& error)
    {
        EXPECT_EQ(error.description(), "GoToPrevFrame FAILED");
        EXPECT_EQ(error.methodName(), "GoToPrevFrame");
    }
    EXPECT_THROW(core->GoToFirstFrameSync(), PlayerException);
    EXPECT_THROW(core->GoToLastFrameSync(), PlayerException);
}

TEST_F(Seeking, AudioWithoutVideoStepsFiveMilliseconds)
{
    useAudioRenderer();
    auto stream = tone(10);
    core->SetStreamSync(AudioStreamPtr(stream));
    core->SetPositionSync(500000);
    observer.clear();
    // A step of 5000 back from 500000 gives 495000, which lies in the block that starts at 400000.
    core->GoToPrevFrameSync();
    EXPECT_EQ(audio->m_start, 400000); // the tone seeks by whole blocks of 0.1 s
    core->GoToLastFrameSync();
    EXPECT_EQ(audio->m_start, 0);
}

} // namespace
