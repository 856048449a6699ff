/*
 * Tests how the playback controller turns changes of records, markers and renderers into tasks for
 * a record's engine. A test changes something through the fixture, pumps events until the engine
 * settles, and compares the fake executors' journal, which names the tasks in the order they ran
 * and keeps the position and streams of the updates. Many tests first bring the record to a steady
 * state and clear the journal, so that it holds just what the tested step sets off. Reports from
 * the player are played by calling the engine's handlers directly.
 */
#include "ControllerFixture.h"
#include "TestWaits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

using testing::ElementsAre;

namespace PlaybackTest {
namespace {

using Engine = Playback::Controller::Engine;

TEST_F(ControllerTest, ARecordWithoutOutputGetsNoCoreUntilARendererIsConnected)
{
    Playback::Object const* const record = client.add(&video, &audio, marker);
    Device::VideoOutput const* const output = outputs.addVideo(record);
    settle();
    // The engine comes with the record; what waits for the renderer is its core.
    ASSERT_NE(engine(record), nullptr);
    EXPECT_TRUE(executors.journal.all().empty()) << "no task without a renderer";

    outputs.connect(output, renderer.get());
    ASSERT_TRUE(stopped(record));
    EXPECT_THAT(executors.journal.all(), ElementsAre("create", "stop"));
    // Creating a core leaves no update, so the single entry belongs to the stop.
    ASSERT_EQ(executors.journal.allUpdates().size(), 1u);
    PlaybackTest::UpdateSeen const stop = executors.journal.allUpdates().front();
    // The marker's 1000 ms in microseconds. A new core has no streams yet, so its first update
    // brings both.
    EXPECT_EQ(stop.positionUs, 1000000);
    EXPECT_TRUE(stop.video && stop.audio && stop.streamsChanged);
    EXPECT_TRUE(stopped(record));
}

TEST_F(ControllerTest, PlayingASecondRecordStopsTheFirst)
{
    Playback::Object const* const first = shownRecord();
    // Has a marker of its own and no output. Asking it to play is enough to stop the first, even
    // though it cannot get a core itself.
    Playback::Object const* const second = client.add(&video, &audio, markers.add(0));
    ASSERT_TRUE(stopped(first));
    client.setState(first, Playback::Object::Play);
    ASSERT_TRUE(playing(first));

    client.setState(second, Playback::Object::Play);
    // No events are pumped in between: the first record is stopped within the call that starts the
    // second.
    EXPECT_EQ(first->state, Playback::Object::Stop);
    EXPECT_EQ(second->state, Playback::Object::Play);
}

TEST_F(ControllerTest, PlayAtTheEndOfTheRangeStartsAtItsStart)
{
    // The range becomes 500 to 4000 and the marker stands at its end, where nothing is left to
    // play. The first update therefore starts at 500 ms, which is 500000 microseconds.
    markers.range.from = 500;
    markers.move(marker, 4000);
    Playback::Object const* const record = shownRecord(Playback::Object::Play);

    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("play") >= 1; }));
    EXPECT_EQ(executors.journal.allUpdates().front().positionUs, 500000);
    EXPECT_TRUE(playing(record));
}

TEST_F(ControllerTest, FinishedPutsTheMarkerAtTheEndStopsAndReleases)
{
    Playback::Object const* const record = shownRecord(Playback::Object::Play);
    ASSERT_TRUE(playing(record));
    executors.journal.clear();

    // The marker was left at 1000, so its move to 4000, the end of the range, comes from this
    // report alone.
    engine(record)->HandleStatusChange(Zanvel::Player::IPlayerControl::Finished);
    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("release") == 1; }));
    EXPECT_EQ(marker->position, 4000);
    EXPECT_TRUE(stopped(record));
    EXPECT_EQ(engine(record)->state, Engine::streamsReleased);
}

// The providers leave the work a play does not need until it stops, however it stops.
TEST_F(ControllerTest, ItsStreamRequestsTellWhileItPlays)
{
    auto const requestsPlay = [this](bool playing) {
        auto const told = [playing](auto const& requests) {
            // An empty set has to fail here, because all_of is true for it and the test would pass
            // without a single request.
            return !requests.empty() && std::all_of(requests.begin(), requests.end(), [playing](auto const* request) {
                return request->isPlaying == playing;
            });
        };
        return told(videoStreams.requests) && told(audioStreams.requests);
    };
    Playback::Object const* const record = shownRecord();
    ASSERT_TRUE(stopped(record));
    EXPECT_TRUE(requestsPlay(false));
    struct Ending
    {
        char const* name;
        std::function<void()> end;
    };
    // The lambdas look the engine up when they run, not when the table is built.
    Ending const endings[] = {
        {"stopped", [&] { client.setState(record, Playback::Object::Stop); }},
        {"finished", [&] { engine(record)->HandleStatusChange(Zanvel::Player::IPlayerControl::Finished); }},
    };
    for (Ending const& ending : endings)
    {
        SCOPED_TRACE(ending.name);
        // The second round plays the same record again, so the flag is also seen coming back after
        // it was cleared.
        client.setState(record, Playback::Object::Play);
        ASSERT_TRUE(playing(record));
        EXPECT_TRUE(requestsPlay(true));
        ending.end();
        ASSERT_TRUE(stopped(record));
        EXPECT_TRUE(requestsPlay(false));
    }
}

TEST_F(ControllerTest, AUserSeekWhilePlayingMakesOneUpdateAndOwnMovesNone)
{
    Playback::Object const* const record = shownRecord(Playback::Object::Play);
    ASSERT_TRUE(playing(record));
    // Lets the events of the start run out, so that none of them reaches the cleared journal.
    settle();
    executors.journal.clear();

    // The player reports progress: the marker follows without any update.
    engine(record)->HandlePosChange(1500000);
    // Two reports, and the marker ends at the last: 1600000 microseconds is 1600 ms. The user flag
    // stays false, which sets the controller's own moves apart from a seek.
    engine(record)->HandlePosChange(1600000);
    ASSERT_TRUE(pumpUntil([&] { return marker->position == 1600; }));
    settle();
    EXPECT_TRUE(executors.journal.all().empty());
    EXPECT_FALSE(marker->user);

    // Both moves come before events are pumped, so they merge and the last one wins: 2500 ms, or
    // 2500000 microseconds. The record stays at Play throughout.
    markers.move(marker, 3000);
    markers.move(marker, 2500);
    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("play") == 1; }));
    settle();
    EXPECT_THAT(executors.journal.all(), ElementsAre("play")) << "the seeks of one turn give one update";
    EXPECT_EQ(executors.journal.allUpdates().front().positionUs, 2500000);
    EXPECT_FALSE(executors.journal.allUpdates().front().video) << "a playing core keeps its streams";
    EXPECT_EQ(record->state, Playback::Object::Play);
}

TEST_F(ControllerTest, ReportsMoveTheMarkerBackOnlyWhileSteppingBack)
{
    struct Case
    {
        std::int32_t state;
        long long expected;
    };
    // The updaters report 40 ms before the position they were given.
    executors.reportDeltaUs = -40000;
    Playback::Object const* const record = shownRecord();
    ASSERT_TRUE(stopped(record));
    // With the marker at 1000 ms the step reports 960. A forward step ignores it, since it lies
    // behind the marker, and stays at 1000; a backward step takes it.
    for (Case const test : {Case{Playback::Object::NextFrame, 1000}, Case{Playback::Object::PreviousFrame, 960}})
    {
        SCOPED_TRACE(test.state);
        markers.move(marker, 1000);
        ASSERT_TRUE(stopped(record));
        client.setState(record, test.state);
        // A step is not a lasting state: the record returns to Stop by itself once the step is
        // done.
        ASSERT_TRUE(stopped(record));
        EXPECT_EQ(marker->position, test.expected);
    }
}

TEST_F(ControllerTest, ANewRendererWhilePlayingMakesANewCore)
{
    Playback::Object const* const record = shownRecord(Playback::Object::Play);
    ASSERT_TRUE(playing(record));
    executors.journal.clear();
    // shownRecord does not return its output, so it is taken from the view, where it is the sole
    // entry.
    Device::VideoOutput const* const output = outputs.Device::VideoOutputView::records.begin()->first;
    boost::intrusive_ptr<PlayerTest::RecordingVideoRenderer> other(new PlayerTest::RecordingVideoRenderer);

    // Both changes come in one turn. The old core is released and destroyed before the new one is
    // created, and playing resumes without a request because the record is still at Play.
    outputs.disconnect(output, renderer.get());
    outputs.connect(output, other.get());
    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("play") == 1; }));
    EXPECT_THAT(executors.journal.all(), ElementsAre("release", "destroy", "create", "play"));
    EXPECT_TRUE(playing(record));

    // The new core may already have drawn, so the count is compared with its value just before the
    // picture.
    std::size_t const before = other->count();
    engine(record)->DisplayImage(Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1));
    EXPECT_EQ(other->count(), before + 1) << "the new renderer gets the frames";
}

// Busy is signalled once finished tasks are cleaned up, idle when the last engine retires; a
// record that never got a task makes neither.
TEST_F(ControllerTest, BusyOnceTasksRanIdleWhenTheLastEngineRetires)
{
    Playback::Object const* const record = client.add(&video, &audio, marker);
    client.remove(record);
    settle();
    EXPECT_EQ(engine(record), nullptr);
    EXPECT_EQ(busySignals, 0);
    EXPECT_EQ(idleSignals, 0);

    Playback::Object const* const shown = shownRecord();
    ASSERT_TRUE(stopped(shown));
    // Two tasks ran, create and stop, yet busy is signalled once. Destroying the core on removal
    // adds no second signal either.
    EXPECT_EQ(busySignals, 1);
    EXPECT_EQ(idleSignals, 0);
    client.remove(shown);
    ASSERT_TRUE(pumpUntil([&] { return idleSignals == 1; }));
    EXPECT_EQ(executors.journal.count("destroy"), 1) << "the core goes before the engine retires";
    EXPECT_EQ(busySignals, 1);
}

TEST_F(ControllerTest, AStopDuringThePlayTaskIsCarriedOutWhenItEnds)
{
    Playback::Object const* const record = shownRecord();
    ASSERT_TRUE(stopped(record));
    executors.journal.clear();
    // Tasks now wait at the gate, which holds the play task in its executor while the stop
    // arrives.
    executors.gated = true;

    client.setState(record, Playback::Object::Play);
    ASSERT_TRUE(pumpUntil([&] { return record->isBusy; }));
    client.setState(record, Playback::Object::Stop);
    // The flag goes down first, so that the release that follows the play is not held as well; the
    // gate then frees the task already waiting.
    executors.gated = false;
    executors.gate.release(10);

    // The running play is not cut short. Its streams are released once it has ended, which carries
    // out the stop.
    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("release") == 1; }));
    EXPECT_TRUE(stopped(record));
    EXPECT_EQ(engine(record)->state, Engine::streamsReleased);
}

TEST_F(ControllerTest, AStepRequestedWhilePlayingIsCarriedOutAfterTheRelease)
{
    Playback::Object const* const record = shownRecord(Playback::Object::Play);
    ASSERT_TRUE(playing(record));
    executors.journal.clear();

    // The playing core gives up its streams first, and the requested step is kept until that is
    // done.
    client.setState(record, Playback::Object::NextFrame);
    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("next") == 1; }));
    EXPECT_THAT(executors.journal.all(), ElementsAre("release", "next"));
    EXPECT_TRUE(stopped(record));
}

TEST_F(ControllerTest, ACreatorThatMakesNoCoreLeavesTheEngineWithoutOne)
{
    // Set before the record is shown, because connecting the renderer is what starts the creator.
    executors.failingCreators = true;
    Playback::Object const* const record = shownRecord();
    ASSERT_TRUE(pumpUntil([&] { return executors.journal.count("create") == 1; }));
    // Gives a second attempt time to show before the count is read again. Without a core no update
    // may run.
    settle();
    EXPECT_EQ(engine(record)->state, Engine::noCore);
    EXPECT_EQ(executors.journal.count("create"), 1) << "no retry loop";
    EXPECT_TRUE(executors.journal.allUpdates().empty());
}

TEST_F(ControllerTest, TenReportsInOneTurnMoveTheMarkerOnce)
{
    Playback::Object const* const record = shownRecord(Playback::Object::Play);
    ASSERT_TRUE(playing(record));
    settle();
    std::size_t const before = markers.requestedPositions.size();

    // The reports run from 2010000 to 2100000 microseconds with no events pumped between them.
    // They merge into one request that carries the last, 2100 ms.
    for (int report = 1; report <= 10; ++report)
        engine(record)->HandlePosChange(2000000 + report * 10000);
    settle();
    ASSERT_EQ(markers.requestedPositions.size(), before + 1);
    EXPECT_EQ(markers.requestedPositions.back(), 2100);
}

TEST_F(ControllerTest, EngineClampsReportsToTheRangeEndAndPassesCallsOnlyToTargets)
{
    // This record has no output and no marker, so its engine has no renderers to pass a call to.
    // The calls must cope with that and return false or 0.
    Playback::Object const* const alone = client.add(&video, &audio, nullptr);
    Engine* const bare = engine(alone);
    EXPECT_FALSE(bare->Initialize(nullptr));
    EXPECT_FALSE(bare->Start(nullptr));
    EXPECT_FALSE(bare->IsPlaying());
    EXPECT_EQ(bare->GetCurrentPosition(), 0);
    bare->DisplayImage(nullptr);
    bare->PrepareForRender(64, 48);
    bare->clearRenderers();
    bare->HandlePosChange(Zanvel::Player::kNoTime);
    EXPECT_EQ(bare->position(), Zanvel::Player::kNoTime) << "no marker, no clamp";

    Playback::Object const* const record = shownRecord();
    ASSERT_TRUE(stopped(record));
    Engine* const shown = engine(record);
    // The range ends at 4000 ms, so 9000000 is held at 4000000 microseconds. The next report, one
    // millisecond below the end, passes unchanged.
    shown->HandlePosChange(9000000);
    EXPECT_EQ(shown->position(), 4000000);
    shown->HandlePosChange(3999000);
    EXPECT_EQ(shown->position(), 3999000);

    auto const frame = Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1);
    std::size_t const before = renderer->count();
    // A picture that arrives while blocked is dropped, not kept: after the unblocking the count
    // has grown by one, not two.
    shown->blockVideoRenderer();
    shown->DisplayImage(frame);
    EXPECT_EQ(renderer->count(), before) << "blocked";
    shown->unblockVideoRenderer();
    shown->DisplayImage(frame);
    EXPECT_EQ(renderer->count(), before + 1);
}

// The sound target reads the sound's format through the core's streams lock as it starts, and
// the core draws with that lock held: a picture must reach its target while the sound target
// is starting, or the two threads wait for each other.
TEST_F(ControllerTest, APictureReachesItsTargetWhileTheSoundTargetStarts)
{
    // A sound target whose start lasts as long as the test wants. The flag is raised before the
    // wait, so the test knows that the starting thread is inside the call.
    struct StallingSound : PlayerTest::ScriptedAudioRenderer
    {
        bool Initialize(Zanvel::Player::IAudioDataProvider* provider) override
        {
            entered = true;
            release.wait();
            return ScriptedAudioRenderer::Initialize(provider);
        }
        std::atomic<bool> entered{false};
        Gate release;
    };
    boost::intrusive_ptr<StallingSound> const sound(new StallingSound);
    // With no output the controller has no renderers to give this engine, so the test sets them
    // itself before the threads begin.
    Engine* const bare = engine(client.add(&video, &audio, nullptr));
    bare->setRenderers(renderer.get(), sound.get());
    std::thread starting([bare] { bare->Initialize(nullptr); });
    ASSERT_TRUE(PlayerTest::eventually([&] { return sound->entered.load(); }));

    std::size_t const before = renderer->count();
    std::atomic<bool> drawn{false};
    // Drawn on a thread of its own: if the picture had to wait for the sound target, this thread
    // would hang and the test could still open the gate.
    std::thread drawing([&] {
        bare->DisplayImage(Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1));
        drawn = true;
    });
    // The result is kept and checked at the end. Leaving the test here would destroy threads that
    // are still joinable, which ends the program, so the gate is opened and both are joined first.
    bool const drawnWhileStarting = PlayerTest::eventually([&] { return drawn.load(); });
    sound->release.open();
    starting.join();
    drawing.join();
    // The sound target is local to this test, so the engine gives it up before the test returns.
    bare->setRenderers(nullptr, nullptr);

    EXPECT_TRUE(drawnWhileStarting);
    EXPECT_EQ(renderer->count(), before + 1);
}

} // namespace
} // namespace PlaybackTest
