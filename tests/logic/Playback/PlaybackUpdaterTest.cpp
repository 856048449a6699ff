/*
 * Runs single playback updates against a PlayerCoreImpl with fake renderers and streams, and
 * checks what each one leaves behind: the seeks asked of the streams, the current image, the
 * buffer size and the streams the core still holds. The tests go through run(), which makes a new
 * updater, gives it state and streams, selects the mode and executes it. Core, streams and
 * observer belong to the fixture and outlive the updater, so a second run in one test continues
 * from the state the first one left. Play heads are passed in milliseconds, while seeks and frame
 * times are in microseconds. The last test covers the upload steps kept per core and video.
 */
#include "Core/ExecutorFactory.h"
#include "Core/PlaybackUpdater.h"

#include "../../player/PlayerFakes.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Zanvel::Player::PlayerCoreImpl;

// A tone of 10 ms blocks that records the seeks it is asked for.
class RecordingTone : public PlayerTest::ToneStream
{
public:
    // 400 blocks of 10 ms give the same 4 s as the video of the fixture.
    RecordingTone() : ToneStream(400, 480) {}

    // The time is noted before the call is forwarded, and the lock is released by then, so the
    // base class never runs under this mutex.
    void RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            requested.push_back(time);
        }
        ToneStream::RequestSeek(time, reference);
    }

    // Returns a copy taken under the lock, so a test can walk through it while further seeks come
    // in.
    std::vector<long long> seeks() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requested;
    }

private:
    // Mutable because the const seeks() has to lock it too.
    mutable std::mutex mutex;
    std::vector<long long> requested;
};

// One core with renderers, the streams of a 4 s clip, and an updater made by the factory.
class UpdaterTest : public testing::Test
{
protected:
    // The members declared further down are already constructed when this body runs, so core,
    // picture and sound can be used here.
    UpdaterTest()
    {
        core->SetRenderer(boost::intrusive_ptr<Zanvel::Player::IVideoRenderer>(picture));
        core->SetRenderer(boost::intrusive_ptr<Zanvel::Player::IAudioRenderer>(sound));
    }

    // The core has to be stopped in this body: members are destroyed in reverse order, so the
    // observer, which updates receive as a plain pointer, would otherwise go before the core does.
    ~UpdaterTest() override
    {
        core->StopSync();
        core->Deinitialize();
    }

    // Runs one update of the given mode at `positionMs`.
    void run(int mode, long long positionMs, bool withVideo, bool withAudio, bool streamsChanged)
    {
        // The cast picks the create() of the updater factory among the factory roles of the one
        // factory object. The result is owned here and ends with this run.
        std::unique_ptr<Playback::Controller::Updater> updater(
            static_cast<Task::Object::Executor::Factory<Playback::Controller::Updater>&>(factory).create());
        updater->setState(&observer, core.get(), positionMs, nullptr);
        // A stream that is left out is passed as null. The last argument tells the updater whether
        // the streams are new to it or already positioned by an earlier update.
        updater->setStreams(withVideo ? video : nullptr, withAudio ? audio : nullptr, streamsChanged);
        switch (mode)
        {
        case Core::PlaybackUpdater::Play:
            updater->initPlay();
            break;
        case Core::PlaybackUpdater::PreviousFrame:
            updater->initPrev();
            break;
        case Core::PlaybackUpdater::NextFrame:
            updater->initNext();
            break;
        case Core::PlaybackUpdater::Release:
            updater->initRelease();
            break;
        // Stop comes through here: it has no init call, so the updater executes in the state it
        // was created in.
        default:
            break;
        }
        // This is asked before execute(), so the answer depends on the chosen mode alone and not
        // on the outcome of the update.
        EXPECT_EQ(updater->isStreamsReleased(), mode != Core::PlaybackUpdater::Play);
        updater->execute(nullptr);
    }

    Core::ExecutorFactory factory;
    // 100 frames of 40000 us are 4 s, so frame n starts at n * 40000 us; frame 25 is the one at
    // 1000 ms.
    boost::intrusive_ptr<PlayerTest::FrameCounterStream> video{new PlayerTest::FrameCounterStream(100, 40000, 25, 1)};
    boost::intrusive_ptr<RecordingTone> audio{new RecordingTone};
    boost::intrusive_ptr<PlayerTest::RecordingVideoRenderer> picture{new PlayerTest::RecordingVideoRenderer};
    boost::intrusive_ptr<PlayerTest::ScriptedAudioRenderer> sound{new PlayerTest::ScriptedAudioRenderer};
    boost::intrusive_ptr<PlayerCoreImpl> core{new PlayerCoreImpl};
    PlayerTest::RecordingObserver observer;
};

// The play head of 1000 ms is 1000000 us, and the seek goes 1 ms further, to 1001000. That still
// lies inside frame 25, which covers 1000000 up to 1040000, so the picture kept is the one at the
// play head and not the one before it.
TEST_F(UpdaterTest, AStopWithNewStreamsPositionsThemAfterThePlayHeadAndKeepsTheFrameAsStill)
{
    run(Core::PlaybackUpdater::Stop, 1000, true, true, true);

    ASSERT_FALSE(video->seeks().empty());
    EXPECT_EQ(video->seeks().front(), 1001000);
    ASSERT_FALSE(audio->seeks().empty());
    EXPECT_EQ(audio->seeks().front(), 1001000);
    EXPECT_EQ(core->GetVideoStream(), nullptr) << "the streams are taken away again";
    EXPECT_EQ(core->GetAudioStream(), nullptr);
    ASSERT_NE(core->GetCurrentImage(), nullptr);
    EXPECT_EQ(core->GetCurrentImage()->GetTime(), 1000000) << "the frame at the play head plus 999 us";
}

// The limit itself is still tolerated: a distance of 150000 us leads to a correction, one of
// exactly 100000 us does not. Both streams are passed as unchanged, because new streams are
// positioned anyway.
TEST_F(UpdaterTest, KnownStreamsFurtherApartThanATenthOfASecondAreBroughtTogether)
{
    struct Case
    {
        long long audioAheadUs;
        bool moved;
    };
    for (Case const test : {Case{150000, true}, Case{100000, false}})
    {
        SCOPED_TRACE(test.audioAheadUs);
        video->RequestSeek(0, nullptr);
        // The request is carried out at once, so the stream really stands at its position before
        // the update compares the two.
        video->DoSeek();
        audio->RequestSeek(test.audioAheadUs, nullptr);
        audio->DoSeek();
        // Counted after the preparing seek, so seeks[before] is the first one the update itself
        // asks for.
        std::size_t const before = audio->seeks().size();

        run(Core::PlaybackUpdater::Stop, 2000, true, true, false);

        std::vector<long long> const seeks = audio->seeks();
        ASSERT_GT(seeks.size(), before);
        // The video stands at 0 and the play head at 2000 ms, so a first seek to 0 can come from
        // the alignment but not from positioning at the play head.
        EXPECT_EQ(seeks[before] == 0, test.moved) << "the audio goes to the video's position";
    }
}

// A still picture or a frame step reads frames on demand; playing, or stepping sound alone,
// reads ahead.
TEST_F(UpdaterTest, StillPicturesAndFrameStepsWithVideoReadOnDemand)
{
    struct Case
    {
        int mode;
        bool withVideo;
        unsigned int readAhead;
    };
    // The two NextFrame cases differ in the video alone: with it the buffer size is 0, without it
    // 10. The mode by itself therefore does not decide the read-ahead.
    for (Case const test : {Case{Core::PlaybackUpdater::NextFrame, true, 0}, Case{Core::PlaybackUpdater::PreviousFrame, true, 0},
                            Case{Core::PlaybackUpdater::Stop, true, 0}, Case{Core::PlaybackUpdater::NextFrame, false, 10},
                            Case{Core::PlaybackUpdater::Play, true, 10}})
    {
        SCOPED_TRACE(test.mode);
        run(test.mode, 1000, test.withVideo, true, true);
        EXPECT_EQ(core->GetBufferSize(), test.readAhead);
    }
}

// The first run leaves a still picture and known seek counts. The release then names another
// position, 3000 ms, and claims new streams, so an update that acted on either would show up as an
// additional seek.
TEST_F(UpdaterTest, AReleaseNeverSetsStreamsOrPositions)
{
    run(Core::PlaybackUpdater::Stop, 1000, true, true, true);
    std::size_t const videoSeeks = video->seeks().size();
    std::size_t const audioSeeks = audio->seeks().size();
    auto const still = core->GetCurrentImage();

    run(Core::PlaybackUpdater::Release, 3000, true, true, true);

    EXPECT_EQ(video->seeks().size(), videoSeeks);
    EXPECT_EQ(audio->seeks().size(), audioSeeks);
    EXPECT_EQ(core->GetVideoStream(), nullptr);
    EXPECT_EQ(core->GetCurrentImage(), still) << "the still picture stays";
}

// A play head of -5 ms reaches the observer unchanged as -5000 us, while the streams get 0 in its
// place and no negative time.
TEST_F(UpdaterTest, APlayBeforeTheStartSeeksToZeroAndStartsAStoppedCore)
{
    run(Core::PlaybackUpdater::Play, -5, true, true, false);

    std::vector<long long> const seeks = video->seeks();
    ASSERT_FALSE(seeks.empty());
    EXPECT_TRUE(std::none_of(seeks.begin(), seeks.end(), [](long long seek) { return seek < 0; }));
    EXPECT_NE(std::find(seeks.begin(), seeks.end(), 0), seeks.end());
    std::vector<long long> const positions = observer.positions();
    EXPECT_NE(std::find(positions.begin(), positions.end(), -5000), positions.end())
        << "the observer hears the requested position";
    auto const status = core->GetStatus();
    // The start may or may not be finished by the time the status is read, so both states count as
    // started.
    EXPECT_TRUE(status == Zanvel::Player::IPlayerControl::Starting || status == Zanvel::Player::IPlayerControl::Playing);
    EXPECT_NE(core->GetVideoStream(), nullptr) << "a playing core keeps its streams";
}

// After a still picture, play goes on from the frame after it when the play head is still on
// that picture: the picture is not read and drawn again and the frames read ahead stay. Any
// other play seeks to the play head.
TEST_F(UpdaterTest, APlayFromTheStillAtThePlayHeadGoesOnWithoutASeek)
{
    struct Case
    {
        long long playMs;
        bool streamsChanged;
        long long firstNewFrame;
    };
    // The still covers 1000 to 1040 ms. Play heads 1000 and 1010 fall inside it, so play continues
    // with the frame at 1040000 us. 2000 lies outside and starts with the frame there, and changed
    // streams force a seek even at 1000, which brings the frame at 1000000 again.
    for (Case const test : {Case{1000, false, 1040000}, Case{1010, false, 1040000}, Case{2000, false, 2000000},
                            Case{1000, true, 1000000}})
    {
        SCOPED_TRACE(test.playMs);
        run(Core::PlaybackUpdater::Stop, 1000, true, true, true);
        std::size_t const videoSeeks = video->seeks().size();
        std::size_t const audioSeeks = audio->seeks().size();
        // Taken after the stop, so pictures drawn for the still are not mistaken for the first one
        // of the play.
        std::size_t const shown = picture->count();
        // The renderer is shared by the cases, and the previous one left its clock at 60000.
        sound->m_clock = 0;

        run(Core::PlaybackUpdater::Play, test.playMs, true, true, test.streamsChanged);
        // 1040000 is the frame after the still, which is the expected one just in the cases that
        // go on without a seek.
        bool const seeks = test.firstNewFrame != 1040000;
        EXPECT_EQ(video->seeks().size() > videoSeeks, seeks);
        EXPECT_EQ(audio->seeks().size() > audioSeeks, seeks);
        sound->m_clock = 60000;
        // Drawing does not happen within run(), so the test waits for it. The index `shown` is
        // then the first picture drawn since the count was taken.
        ASSERT_TRUE(PlayerTest::eventually([&] { return picture->count() > shown; }));
        EXPECT_EQ(picture->frames()[shown]->GetTime(), test.firstNewFrame);
        // The next case begins with a stop from the same fixture and needs a core that no longer
        // plays.
        core->StopSync();
    }
}

} // namespace

namespace {

using VideoPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;

// The upload step of a video is made once per core and handed out again on every later update;
// it goes once neither a core holds the step nor a provider the video.
TEST(PlaybackUploads, AVideoKeepsItsUploadStepUntilNobodyHoldsEither)
{
    Core::PlaybackUploads uploads;
    // The uploads tell cores apart by address, so two plain integers can stand in for them even
    // though their values are equal.
    int const core = 0;
    int const otherCore = 0;
    VideoPtr first(new PlayerTest::FrameCounterStream(10, 40000, 25, 1));
    VideoPtr second(new PlayerTest::FrameCounterStream(10, 40000, 25, 1));
    VideoPtr readByACore = uploads.uploading(&core, first);
    EXPECT_EQ(uploads.uploading(&core, first), readByACore);
    EXPECT_NE(uploads.uploading(&otherCore, first), readByACore);
    EXPECT_NE(uploads.uploading(&core, second), readByACore);
    // One step for each pair asked for: core with first, other core with first, core with second.
    // The repeated request added none.
    EXPECT_EQ(uploads.size(), 3u);

    first.reset();
    // The counts are read after a further request, here one for a pair that is already known and
    // so adds no step of its own.
    uploads.uploading(&core, second);
    EXPECT_EQ(uploads.size(), 2u) << "a core still reads through the first step, the other core's goes";

    readByACore.reset();
    uploads.uploading(&core, second);
    EXPECT_EQ(uploads.size(), 1u) << "the second video is still provided, its step stays";
}

} // namespace
