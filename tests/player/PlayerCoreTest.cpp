/*
 * Checks the order of statuses the core reports through start, stop, resume, finish and stream
 * changes, and what reaches the renderers. Most tests set streams, clear the observer so that the
 * stream-change reports drop out, act, then compare the whole status list. In those lists 3 is
 * Starting, 2 Playing, 5 AudioStreamChanged and 6 Finished. Calls ending in Sync are checked as
 * soon as they return; effects of the play itself or of queued calls are waited for.
 */
#include "PlayerCoreFixture.h"

#include "Zanvel/Player/PlayerCoreImpl.h"
#include "Zanvel/Player/PlayerException.h"
#include "Zanvel/Player/PlayerSystem.h"

#include <gtest/gtest.h>

using namespace Zanvel;
using namespace Zanvel::Player;
using PlayerTest::eventually;
using PlayerTest::FrameCounterStream;
using PlayerTest::RecordingObserver;
using PlayerTest::RecordingVideoRenderer;
using PlayerTest::ScriptedAudioRenderer;
using PlayerTest::ToneStream;

namespace {

using PlayerTest::AudioStreamPtr;
using PlayerTest::VideoStreamPtr;

class PlayerCoreTest : public PlayerTest::CoreFixture
{
protected:
    VideoStreamPtr videoFrames(int count) { return frames(count); }
};

TEST_F(PlayerCoreTest, AudioOnlyStartsOnReadyAndFinishesOnceTheRendererPlayedOut)
{
    useAudioRenderer();
    // Keeps Start from calling ReadyForUse itself, so the test can see the core wait in Starting
    // and then make the call in the renderer's place.
    audio->m_readyAtOnce = false;
    core->SetStreamSync(AudioStreamPtr(tone(5)));
    observer.clear();
    core->StartSync();
    EXPECT_EQ(observer.statuses(), std::vector<int>{3});
    core->ReadyForUse();
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Playing);
    // The drain reads until the provider gives null, so a count of 5 for tone(5) also shows that
    // no block was taken earlier.
    EXPECT_EQ(audio->drainProvider(), 5);
    // The renderer still plays what it holds: no end yet.
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Playing);
    // IsPlaying now returns false, the sign that the sound already handed over has played out.
    audio->m_playing = false;
    ASSERT_TRUE(statusBecomes(IPlayerControl::Finished));
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2, 1, 6}));
}

TEST_F(PlayerCoreTest, VideoWithoutAudioRendererPlaysAtOnceAndFinishesWhenFramesRunOut)
{
    // Three frames of 40 ms last 120 ms, short enough to wait for the real end.
    core->SetStreamSync(videoFrames(3));
    observer.clear();
    core->StartSync();
    ASSERT_TRUE(statusBecomes(IPlayerControl::Finished));
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2, 1, 6}));
    EXPECT_EQ(video->lastIndex(), 2);
}

TEST_F(PlayerCoreTest, StartWhilePlayingDoesNothing)
{
    // 1000 frames of 40 ms last 40 s, so the play cannot reach its end and add statuses during the
    // test.
    core->SetStreamSync(videoFrames(1000));
    core->StartSync();
    observer.clear();
    core->StartSync();
    EXPECT_TRUE(observer.statuses().empty());
}

TEST_F(PlayerCoreTest, StopWhilePlayingPausesThenASecondStopStopsQuietly)
{
    core->SetStreamSync(videoFrames(1000));
    core->StartSync();
    observer.clear();
    core->StopSync();
    EXPECT_EQ(observer.statuses(), (std::vector<int>{1, 0}));
    observer.clear();
    core->StopSync();
    EXPECT_TRUE(observer.statuses().empty());
    core->StartSync();
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2}));
}

TEST_F(PlayerCoreTest, ResumeWaitsForTheRendererToRunAgain)
{
    useAudioRenderer();
    core->SetStreamsSync(videoFrames(1000), AudioStreamPtr(tone(1000)));
    core->StartSync();
    ASSERT_EQ(core->GetStatus(), IPlayerControl::Playing);
    core->StopSync();
    observer.clear();
    audio->m_readyAtOnce = false;
    core->StartSync();
    EXPECT_EQ(observer.statuses(), std::vector<int>{3});
    core->ReadyForUse();
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2}));
    // The fake counts a start even when it holds back ReadyForUse: one for the first play, one for
    // the resume.
    EXPECT_EQ(audio->m_starts, 2);
}

// Without audio to play, or with a renderer that does not start again, nothing reports that
// the audio runs: the resume plays at once, and the clock runs from it.
TEST_F(PlayerCoreTest, ResumeWithoutAudioThatStartsPlaysAtOnce)
{
    useAudioRenderer();
    core->SetStreamSync(videoFrames(1000));
    core->StartSync();
    ASSERT_EQ(core->GetStatus(), IPlayerControl::Playing);
    core->StopSync();
    observer.clear();
    core->StartSync();
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2}));
    // The renderer is attached but there is no audio stream, so it must not be started at all.
    EXPECT_EQ(audio->m_starts, 0);

    core->SetStreamsSync(videoFrames(1000), AudioStreamPtr(tone(1000)));
    core->StartSync();
    ASSERT_EQ(core->GetStatus(), IPlayerControl::Playing);
    core->StopSync();
    observer.clear();
    // Set only after the first play has run: a refusal on a first start makes StartSync throw, as
    // AFailedStartReportsStopAndThrows checks, while on a resume the play goes on without sound.
    audio->m_refuseStart = true;
    core->StartSync();
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2}));
}

TEST_F(PlayerCoreTest, StopWhileStartingStops)
{
    useAudioRenderer();
    audio->m_readyAtOnce = false;
    core->SetStreamSync(AudioStreamPtr(tone(100)));
    core->StartSync();
    observer.clear();
    core->StopSync();
    // ReadyForUse never came, yet the stop reports the same pair as one made while playing.
    EXPECT_EQ(observer.statuses(), (std::vector<int>{1, 0}));
}

TEST_F(PlayerCoreTest, SettingStreamsWhilePlayingStopsAndNeverResumes)
{
    core->SetStreamSync(videoFrames(1000));
    core->StartSync();
    observer.clear();
    core->SetStreamsSync(videoFrames(10), AudioStreamPtr(tone(10)));
    // The stop's pair comes first, then the two stream changes. No 3 or 2 follows, so the new
    // streams wait for a start.
    EXPECT_EQ(observer.statuses(), (std::vector<int>{1, 0, 4, 5}));
    EXPECT_EQ(core->GetStatus(), IPlayerControl::AudioStreamChanged);
}

TEST_F(PlayerCoreTest, AFailedStartReportsStopAndThrows)
{
    useAudioRenderer();
    audio->m_refuseStart = true;
    core->SetStreamsSync(videoFrames(10), AudioStreamPtr(tone(10)));
    observer.clear();
    try
    {
        core->StartSync();
        FAIL() << "no exception";
    }
    catch (PlayerException const& error)
    {
        EXPECT_EQ(error.description(), "FAILED to start playing");
        EXPECT_EQ(error.methodName(), "Play");
    }
    // Playing was never reached, so neither 2 nor 1 appears between the start and the stop.
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 0}));
}

// Closing a sound device takes some periods: a play that ends lets the device go when its
// sound is taken away, so that the next play does not wait for it.
TEST_F(PlayerCoreTest, TakingTheSoundAwayLetsTheRenderersOutputGo)
{
    useAudioRenderer();
    core->SetStreamsSync(videoFrames(100), AudioStreamPtr(tone(100)));
    core->StartSync();
    ASSERT_TRUE(statusBecomes(IPlayerControl::Playing));
    core->StopSync();
    // Stopping alone leaves the provider in place, ready for a resume. The fake changes it only in
    // Initialize, so the null below means the core initialised the renderer with no provider.
    ASSERT_EQ(audio->m_provider, core.get());
    core->SetStreamsSync(nullptr, nullptr);
    EXPECT_EQ(audio->m_provider, nullptr);
    EXPECT_FALSE(audio->m_playing);
}

TEST_F(PlayerCoreTest, AudioDataWithoutStreamIsNullAndPostsNothing)
{
    EXPECT_FALSE(core->GetAudioData());
    EXPECT_FALSE(core->GetFormatCodec());
    // Running out of data because there is no stream must not be taken for the end of a play.
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Stopped);
}

TEST_F(PlayerCoreTest, ChangingTheBufferSizeDropsThePicture)
{
    core->SetStreamSync(videoFrames(10));
    core->SetPositionSync(0);
    ASSERT_TRUE(core->GetCurrentImage());
    // The test relies on 10 not counting as a change from the size the core starts with; another
    // starting size would drop the picture here.
    core->SetBufferSize(10);
    EXPECT_TRUE(core->GetCurrentImage());
    core->SetBufferSize(0);
    EXPECT_FALSE(core->GetCurrentImage());
}

TEST_F(PlayerCoreTest, ANewVideoRendererShowsThePictureAtOnce)
{
    core->SetStreamSync(videoFrames(10));
    // The width comes from the stream's codec and must reach the renderer when the stream is set,
    // before any frame is drawn.
    EXPECT_EQ(video->m_width, 16u);
    core->SetPositionSync(0);
    boost::intrusive_ptr<RecordingVideoRenderer> second(new RecordingVideoRenderer());
    core->SetRenderer(boost::intrusive_ptr<IVideoRenderer>(second));
    EXPECT_EQ(second->lastIndex(), 0);
}

TEST_F(PlayerCoreTest, AStillImageReplacesTheStreams)
{
    core->SetStreamsSync(videoFrames(10), AudioStreamPtr(tone(10)));
    auto picture = Proc::DataVideoFF::Create(PIX_FMT_BGRA, 4, 4, 1, 1);
    core->SetImageSync(picture);
    EXPECT_FALSE(core->GetVideoStream());
    EXPECT_FALSE(core->GetAudioStream());
    // Compares pointers: the renderer must get this very picture, not a copy.
    EXPECT_EQ(video->frames().back(), picture);
    EXPECT_EQ(core->GetDuration(), 0);
}

TEST_F(PlayerCoreTest, QueuedOperationsRunOnTheJobThread)
{
    core->SetStream(videoFrames(10));
    core->SetPosition(80000);
    // 80000 / 40000 gives frame 2. The stream change was queued before the seek, so its status
    // needs no wait of its own once the frame shows.
    ASSERT_TRUE(eventually([&] { return video->lastIndex() == 2; }));
    EXPECT_TRUE(observer.sawStatus(IPlayerControl::VideoStreamChanged));
}

TEST(PlayerSystemTest, CoreAndControlAreOneObjectAndOutliveTheSystem)
{
    auto system = CreateRTPlayerSystem();
    auto core = system->GetCore();
    auto control = system->GetControl();
    // The two interface pointers may differ in address within one object, so both are cast to the
    // implementation before they are compared.
    EXPECT_EQ(dynamic_cast<PlayerCoreImpl*>(core.get()), dynamic_cast<PlayerCoreImpl*>(control.get()));
    long const before = core->GetRefCount();
    auto again = system->GetCore();
    EXPECT_EQ(core->GetRefCount(), before + 1);
    EXPECT_TRUE(system->GetEventSender());
    system.reset();
    // A request to a deinitialised core is dropped at once, with the reference its job held.
    long const held = core->GetRefCount();
    control->Stop();
    EXPECT_EQ(core->GetRefCount(), held);
}

} // namespace
