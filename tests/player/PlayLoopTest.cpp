#include "PlayerCoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Zanvel;
using namespace Zanvel::Player;
using PlayerTest::AudioStreamPtr;
using PlayerTest::VideoStreamPtr;

namespace {

class PlayLoop : public PlayerTest::CoreFixture
{
protected:
    // Plays `videoFrames` frames against a clock at 0, frame 0 on screen.
    void playAgainstTheClock(int videoFrames, int toneBlocks = 1000)
    {
        useAudioRenderer();
        stream = frames(videoFrames);
        core->SetStreamsSync(VideoStreamPtr(stream), AudioStreamPtr(tone(toneBlocks)));
        ASSERT_TRUE(core->SetPositionSync(0));
        ASSERT_EQ(video->lastIndex(), 0);
        core->StartSync();
        ASSERT_EQ(core->GetStatus(), IPlayerControl::Playing);
    }
    bool neverShown(int index)
    {
        for (auto const& frame : video->frames())
            if (frame && frame->GetPlanes().data[0][2] == index)
                return false;
        return true;
    }

    boost::intrusive_ptr<PlayerTest::FrameCounterStream> stream;
};

TEST_F(PlayLoop, DrawsTheNextFrameOnceTheAudioPassesTheFrameOnScreen)
{
    playAgainstTheClock(100);
    audio->m_clock = 40000;
    EXPECT_TRUE(shows(1));
    audio->m_clock = 80000;
    EXPECT_TRUE(shows(2));
}

// The frame due next is handed over while the one on screen lasts, and shown once it is due:
// each frame once ahead, then on screen, in order.
TEST_F(PlayLoop, TheNextFrameIsHandedOverAheadAndShownWhenDue)
{
    playAgainstTheClock(100);
    for (int index = 1; index <= 3; ++index)
    {
        ASSERT_TRUE(PlayerTest::eventually([&] { return video->handedAhead(index); })) << index;
        EXPECT_TRUE(neverShown(index)) << index;
        audio->m_clock = index * 40000;
        EXPECT_TRUE(shows(index)) << index;
    }
    ASSERT_TRUE(PlayerTest::eventually([&] { return video->handedAhead(4); }));
    std::vector<int> const order = video->order();
    auto const firstAhead = std::find(order.begin(), order.end(), -2);
    EXPECT_EQ(std::vector<int>(firstAhead, order.end()), (std::vector<int>{-2, 1, -3, 2, -4, 3, -5}));
}

// A frame handed over ahead whose turn never comes, passed over by a lag or left by a seek, is
// never shown.
TEST_F(PlayLoop, AFrameHandedOverAheadAndPassedOverIsNeverShown)
{
    playAgainstTheClock(100);
    ASSERT_TRUE(PlayerTest::eventually([&] { return video->handedAhead(1); }));
    audio->m_clock = 40000 + 3 * 40000;
    EXPECT_TRUE(shows(3));
    EXPECT_TRUE(neverShown(1));
    ASSERT_TRUE(PlayerTest::eventually([&] { return video->handedAhead(4); }));
    ASSERT_TRUE(core->SetPositionSync(50 * 40000));
    EXPECT_EQ(video->lastIndex(), 50);
    audio->m_clock = 40000;
    EXPECT_TRUE(shows(51));
    EXPECT_TRUE(neverShown(4));
}

TEST_F(PlayLoop, ALagOfSixteenSecondsSeeks)
{
    playAgainstTheClock(1000);
    std::size_t const seeksBefore = stream->seeks().size();
    audio->m_clock = 40000 + 16000000;
    ASSERT_TRUE(PlayerTest::eventually([&] { return stream->seeks().size() > seeksBefore; }));
    EXPECT_EQ(stream->seeks().back(), 40000 + 16000000 - 40000);
}

TEST_F(PlayLoop, ALagOfThreeFramesSkipsFrames)
{
    playAgainstTheClock(100);
    std::size_t const seeksBefore = stream->seeks().size();
    audio->m_clock = 40000 + 3 * 40000;
    EXPECT_TRUE(shows(3));
    EXPECT_TRUE(neverShown(1));
    EXPECT_TRUE(neverShown(2));
    EXPECT_EQ(stream->seeks().size(), seeksBefore);
}

// The read-ahead thread can be inside one long read (a clip that opens) while the frames it read
// before fall due: they are shown on time all the same.
TEST_F(PlayLoop, BufferedFramesAreShownWhileTheReadAheadIsStuckInARead)
{
    playAgainstTheClock(100);
    struct OpenAtEnd
    {
        PlayerTest::FrameCounterStream& stream;
        ~OpenAtEnd() { stream.m_gateOpen = true; }
    } const openAtEnd{*stream};
    stream->m_blockAt = 13;
    for (int frame = 1; frame <= 12; ++frame)
    {
        audio->m_clock = frame * 40000;
        ASSERT_TRUE(shows(frame)) << "frame " << frame;
    }
    EXPECT_TRUE(stream->m_blocked);
    stream->m_gateOpen = true;
    audio->m_clock = 14 * 40000;
    EXPECT_TRUE(shows(14));
}

// The frames read ahead are read on a thread nicer than the one that plays: a draw that is
// due goes first whenever both want the same processor.
TEST_F(PlayLoop, ReadsAheadOnANicerThread)
{
    int const ours = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    playAgainstTheClock(100);
    audio->m_clock = 3 * 40000;
    ASSERT_TRUE(shows(3));
    EXPECT_EQ(stream->m_readerNice, std::min(19, ours + 5));
}

// The clock starts once the sound device runs and the frames are read ahead: a device that
// takes its time to open does not hold the reading of the first frames back.
TEST_F(PlayLoop, FramesAreReadAheadWhileTheSoundDeviceOpens)
{
    useAudioRenderer();
    stream = frames(100);
    core->SetStreamsSync(VideoStreamPtr(stream), AudioStreamPtr(tone(1000)));
    int const readsBefore = stream->reads();
    bool readWhileOpening = false;
    audio->m_whileOpening = [&] {
        readWhileOpening = PlayerTest::eventually([&] { return stream->reads() > readsBefore; });
    };
    core->StartSync();
    EXPECT_TRUE(readWhileOpening);
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Playing);
}

TEST_F(PlayLoop, AShortVideoHoldsItsLastFrameUntilTheAudioEnds)
{
    playAgainstTheClock(2, 10);
    audio->m_clock = 500000;
    EXPECT_TRUE(shows(1));
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Playing);
    audio->m_clock = 1000000;
    ASSERT_TRUE(statusBecomes(IPlayerControl::Finished));
    EXPECT_EQ(video->lastIndex(), 1);
}

// A busy machine can leave the loop so far behind that it skips past the last frame and past
// the end of the sound at once: the play still ends on the last frame.
TEST_F(PlayLoop, APlayThatFallsBehindPastItsEndEndsOnItsLastFrame)
{
    playAgainstTheClock(3, 5);
    audio->m_clock = 1000000;
    ASSERT_TRUE(statusBecomes(IPlayerControl::Finished));
    EXPECT_EQ(video->lastIndex(), 2);
}

TEST_F(PlayLoop, TheAverageFrameDurationFollowsTheFramesInSteps)
{
    core->SetBufferSize(0);
    core->SetStreamSync(VideoStreamPtr(frames(20, 40000, 40, 1)));
    EXPECT_EQ(core->GetAverageFrameDuration(), 25000.0);
    std::vector<double> averages;
    for (int frame = 0; frame < 12; ++frame)
    {
        core->Update(true);
        averages.push_back(core->GetAverageFrameDuration());
    }
    EXPECT_EQ(averages[8], 25000.0);
    EXPECT_EQ(averages[9], 32500.0);
    EXPECT_EQ(averages[10], 36250.0);
    EXPECT_EQ(averages[11], 36250.0);
}

struct RateCase
{
    long long fpsNum;
    long long fpsDen;
};

class UnusableFrameRate : public PlayerTest::CoreFixture, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(UnusableFrameRate, StartsTheAverageFromTheFirstFrame)
{
    core->SetBufferSize(0);
    auto stream = frames(5, 50000, GetParam().fpsNum, GetParam().fpsDen);
    core->SetStreamSync(VideoStreamPtr(stream));
    EXPECT_EQ(core->GetAverageFrameDuration(), 40000.0);
    core->Update(true);
    EXPECT_EQ(core->GetAverageFrameDuration(), 50000.0);
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableFrameRate, ::testing::Values(RateCase{0, 1}, RateCase{-25, 1}, RateCase{25, 0}));

TEST_F(PlayLoop, WhileTheSoundDeviceStartsThePictureOnScreenStays)
{
    useAudioRenderer();
    audio->m_readyAtOnce = false;
    stream = frames(100);
    core->SetStreamsSync(VideoStreamPtr(stream), AudioStreamPtr(tone(1000)));
    ASSERT_TRUE(core->SetPositionSync(0));
    core->StartSync();
    ASSERT_EQ(core->GetStatus(), IPlayerControl::Starting);
    // Many frame ticks pass without a clock: none of them draws the next frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(neverShown(1));
    audio->m_clock = 40000;
    core->ReadyForUse();
    EXPECT_TRUE(shows(1));
}

// The clock starts once the start returns: the frames to show first are read by then, the
// rest of the buffer is read while the play runs.
TEST_F(PlayLoop, AStartReturnsWithItsFirstFramesRead)
{
    useAudioRenderer();
    stream = frames(100);
    stream->m_readDelayMs = 2;
    core->SetStreamsSync(VideoStreamPtr(stream), AudioStreamPtr(tone(1000)));
    core->StartSync();
    EXPECT_GE(stream->reads(), 2);
    EXPECT_TRUE(PlayerTest::eventually([&] { return stream->reads() >= static_cast<int>(core->GetBufferSize()); }));
}

// A stream that gives no frame holds the start back a while only: the play runs, and shows the
// frames once they come.
TEST_F(PlayLoop, AStreamThatGivesNoFrameHoldsTheStartBackAWhileOnly)
{
    useAudioRenderer();
    stream = frames(100);
    struct OpenAtEnd
    {
        PlayerTest::FrameCounterStream& stream;
        ~OpenAtEnd() { stream.m_gateOpen = true; }
    } const openAtEnd{*stream};
    stream->m_blockAt = 0;
    core->SetStreamsSync(VideoStreamPtr(stream), AudioStreamPtr(tone(1000)));
    core->StartSync();
    EXPECT_EQ(core->GetStatus(), IPlayerControl::Playing);
    EXPECT_TRUE(stream->m_blocked);
    stream->m_gateOpen = true;
    audio->m_clock = 40000;
    EXPECT_TRUE(shows(1));
}

TEST_F(PlayLoop, WithoutAudioTheWallClockPacesFromThePictureOnScreen)
{
    stream = frames(3);
    core->SetStreamSync(VideoStreamPtr(stream));
    core->StartSync();
    ASSERT_TRUE(statusBecomes(IPlayerControl::Finished));
    // Frames come in order and the last one stays.
    std::vector<int> shown;
    for (auto const& frame : video->frames())
        if (frame)
            shown.push_back(frame->GetPlanes().data[0][2]);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 2);
}

// Refuses every frame, as the OpenGL window refuses frames in main memory.
class RefusingRenderer : public RefCounted<IVideoRenderer>
{
public:
    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override
    {
        if (frame)
            throw std::logic_error("no frames here");
    }
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo>, AlignmentFlag) override {}
    void PrepareForRender(unsigned int, unsigned int) override {}
};

TEST_F(PlayLoop, AFailingPlayThreadEndsThePlayWithAStop)
{
    core->SetRenderer(boost::intrusive_ptr<IVideoRenderer>(new RefusingRenderer()));
    core->SetStreamSync(VideoStreamPtr(frames(100)));
    observer.clear();
    core->StartSync();
    ASSERT_TRUE(PlayerTest::eventually([&] { return observer.statuses().size() >= 4; }));
    EXPECT_EQ(observer.statuses(), (std::vector<int>{3, 2, 1, 0}));
}

} // namespace
