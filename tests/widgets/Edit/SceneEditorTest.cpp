/*
 * Checks how a scene editor passes load, apply and reset on, what it puts into the shared scene,
 * and how it loses that scene. A test selects the clip, lets the event loop run, and then answers
 * the background request by hand, since the load waits for that answer. Commands and requests are
 * kept in vectors, so their order and number can be compared. A second fixture starts from an
 * editor that has loaded and holds the scene, and adds playback to test seeking and playing. The
 * scene and the player are each held by one client at a time, so a rival client is used to take
 * them away.
 */
#include "EditFixture.h"

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"
#include "Edit/EditPlaybackTracker.h"
#include "Edit/PlayerEditor.h"
#include "Edit/SceneEditor.h"
#include "Edit/TimelineAgent.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Media/View.h"
#include "Playback/Object.h"
#include "SceneHelper.h"
#include "Types/Image.h"
#include "Zanvel/Util/ExclusiveClient.h"
#include "Zanvel/Util/ExclusiveService.h"

#include <QGraphicsScene>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace EditToolTest;
using Calls = std::vector<std::string>;
using Zanvel::Util::ExclusiveClient;

// A document of one clip that plays 4000 to 7000 ms of its composition, with the play head at
// 5000 ms, and the chain controller -> scene editor that the player tools build on it.
class SceneEditorTest : public EditFixture
{
protected:
    // The records refer to each other by address, so they are linked up completely before the
    // agent gets the timeline. The signal connections come before enable(), so that no command
    // sent from then on goes unrecorded.
    SceneEditorTest()
    {
        playHead.position = 5000;
        composition.marker = &playHead;
        local.composition = &composition;
        range.from = 4000;
        range.to = 7000;
        clip.type = Clip::VideoClip;
        clip.range = &range;
        clip.timeline = &local;
        Timeline::ClipTiming timing;
        timing.track = Timeline::VideoTrack;
        // The timing repeats the range: it starts at 4000 and lasts 7000 - 4000 = 3000 ms. Change
        // both together, or the expected edit times no longer fit.
        timing.timestamp = 4000;
        timing.duration = 3000;
        local.clips[&clip] = timing;
        frame.width = 640;
        frame.height = 360;
        document = &local;

        agent.setTimeline(&local);
        editor.setSceneHelper(&helper);
        editor.setVideo(&frame);
        QObject::connect(&editor, &AbstractEditor::load, [this] { calls.push_back("load"); });
        QObject::connect(&editor, &AbstractEditor::apply, [this] { calls.push_back("apply"); });
        QObject::connect(&editor, &AbstractEditor::reset, [this] { calls.push_back("reset"); });
        QObject::connect(&editor, &SceneEditor::backgroundRequest,
                         [this](Clip const* of, Media::Time time) { requests.emplace_back(of, time); });
        controller.enable();
    }

    // Selects the clip and answers its background request with a picture of the size.
    void openWithBackground(QSize size = QSize(1280, 720))
    {
        select({&clip});
        // The request has to be out before it is answered, so the event loop runs first.
        pumpAWhile();
        QPixmap picture(size);
        picture.fill(Qt::red);
        editor.onBackgroundRequested(new Types::Image(picture));
    }

    Composition::Marker playHead;
    // Changes made through the owner are announced to whoever watches the record; a plain write to
    // playHead is silent.
    RecordOwner<Composition::Marker> playHeadOwner{&playHead};
    Composition::Object composition;
    Composition::Range range;
    Timeline::Object local;
    Clip clip;
    Media::Video frame;
    RecordOwner<Media::Video> frameOwner{&frame};
    SceneHelper helper{new QGraphicsScene, nullptr};

    TimelineAgent agent{"SceneAgent"};
    // The predicate accepts every selection, so these tests don't depend on a tool's own rules.
    // The order of the members matters: access takes the agent, the controller takes access, and
    // the editor takes both. Destruction runs in reverse, so the editor goes before the objects it
    // refers to.
    ClipAccess access{agent, [](ClipSet const&) { return true; }};
    EditController controller{access, false, nullptr};
    SceneEditor editor{controller, &controller, access};
    Calls calls;
    std::vector<std::pair<Clip const*, Media::Time>> requests;
};

// The load is held back until the background arrives: selecting the clip only takes the scene and
// sends a request, and the answer releases exactly one load.
TEST_F(SceneEditorTest, TheToolLoadsOnceTheBackgroundIsInPlace)
{
    // Another client holds the scene first, so the editor has to take it away and not merely find
    // it free.
    ExclusiveClient other(&helper, nullptr);
    other.use();
    QSignalSpy const otherIntercepted(&other, &ExclusiveClient::intercepted);

    select({&clip});
    pumpAWhile();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(otherIntercepted.count(), 1) << "the scene was taken from its holder";
    ASSERT_EQ(requests.size(), 1u);
    // The request carries the play head's place in the composition, 5000, and not the time within
    // the clip, which would be 5000 - 4000 = 1000.
    EXPECT_EQ(requests[0], std::make_pair(static_cast<Clip const*>(&clip), Media::Time(5000)));

    // The picture is twice the frame's size in each direction, so the checks below can tell that
    // it was scaled from 1280 x 720 to 640 x 360.
    QPixmap picture(1280, 720);
    picture.fill(Qt::red);
    editor.onBackgroundRequested(new Types::Image(picture));
    EXPECT_EQ(calls, (Calls{"load"}));
    EXPECT_EQ(helper.scene()->sceneRect(), QRectF(0, 0, 640, 360));
    EXPECT_EQ(helper.sceneBackground().size(), QSize(640, 360));

    // A snapshot that failed shows a black frame of the project's size; the edit goes on.
    editor.onBackgroundRequested(nullptr);
    EXPECT_EQ(helper.sceneBackground().toImage().pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(calls, (Calls{"load"}));
}

// The background is left unanswered while an apply is scheduled and the controller is disabled.
// Since no load was passed on, neither the apply nor the reset may come through.
TEST_F(SceneEditorTest, CommandsForALoadTheToolDidNotGetStayBack)
{
    select({&clip});
    pumpAWhile();
    controller.scheduleApply();
    waitForApply();
    controller.disable();
    EXPECT_TRUE(calls.empty());

    // The late answer must not start a load either, because the edit it belonged to is over.
    editor.onBackgroundRequested(new Types::Image(QPixmap(320, 180)));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(helper.sceneBackground().isNull()) << "an answer after the reset is not shown";
}

// The background can change in two ways: through the editor's own answer, which keeps the edit
// alive, and directly on the helper, which counts as another party taking over.
TEST_F(SceneEditorTest, AnotherPartysBackgroundEndsTheEditsPendingApply)
{
    openWithBackground();
    QSignalSpy const unavailable(&editor, &SceneEditor::sceneBecomeUnavailable);
    editor.onBackgroundRequested(new Types::Image(QPixmap(320, 180)));
    EXPECT_EQ(unavailable.count(), 0) << "the editor's own background";

    // Drops the load recorded while opening, so that an empty list at the end means no command at
    // all.
    calls.clear();
    controller.scheduleApply();
    helper.setSceneBackground(QPixmap(100, 100));
    waitForApply();
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_TRUE(calls.empty()) << "the pending apply was discarded";
}

// The frame record is changed twice. A new frame rate leaves the size alone and is ignored; going
// from 640 to 1280 wide makes the scene unavailable.
TEST_F(SceneEditorTest, ANewFrameSizeMakesTheSceneUnavailable)
{
    openWithBackground();
    editor.sceneClient()->use();
    QSignalSpy const unavailable(&editor, &SceneEditor::sceneBecomeUnavailable);

    frameOwner.change(&frame, [](Media::Video& video) { video.frameRateN = 25; });
    EXPECT_EQ(unavailable.count(), 0);
    frameOwner.change(&frame, [](Media::Video& video) { video.width = 1280; });
    EXPECT_EQ(unavailable.count(), 1);
}

// The edit time is the play head's position minus the clip's start, held within 0 to 2999. So 5500
// gives 1500, 9000 would give 5000 and is cut to 2999, and 1000 would give -3000 and becomes 0.
// The range's end is exclusive, so 7000 also gives 2999.
TEST_F(SceneEditorTest, TheEditTimeStaysInsideTheClip)
{
    std::pair<long long, Media::Time> const rows[] = {{5500, 1500}, {9000, 2999}, {1000, 0}, {7000, 2999}, {4000, 0}};
    for (auto const& [position, time] : rows)
    {
        // A silent write is enough, as the static function reads the position when it is called.
        playHead.position = position;
        EXPECT_EQ(SceneEditor::clipEditTime(&clip), time) << "play head at " << position;
    }
}

class EditPlaybackTrackerTest : public SceneEditorTest
{
protected:
    EditPlaybackTrackerTest()
    {
        openWithBackground();
        playback.position = &playHead;
        tracker.setPlayback(&playback);
        editor.sceneClient()->use();
    }

    // Position and user flag are set in one change, so a watcher can't see the new position with
    // the old flag.
    void seek(long long position, bool user = true)
    {
        playHeadOwner.change(&playHead, [=](Composition::Marker& marker) {
            marker.position = position;
            marker.user = user;
        });
    }

    Playback::Object playback;
    RecordOwner<Playback::Object> playbackOwner{&playback};
    EditPlaybackTracker tracker{editor.sceneClient(), &controller, nullptr};
    // The spy is built before the constructor's body runs, and it is not cleared later, so
    // expected counts are totals from set-up on.
    QSignalSpy moved{&tracker, &EditPlaybackTracker::playbackPositionChanged};
};

TEST_F(EditPlaybackTrackerTest, SeeksInsideTheClipAreReportedAndOutsideEndTheEdit)
{
    struct Row
    {
        long long position;
        bool user;
        int reports;
        bool inUse;
    };
    // Report counts add up from row to row. 6999 is the last millisecond inside the clip and 7000
    // the first outside. The jump to 3000 is outside too, but not made by the user, so it neither
    // reports nor ends the edit. The row that ends the edit has to stay last, since the scene is
    // not claimed again.
    Row const rows[] = {
        {4000, true, 1, true},
        {6999, true, 2, true},
        {3000, false, 2, true},
        {7000, true, 2, false},
    };
    for (Row const& row : rows)
    {
        seek(row.position, row.user);
        EXPECT_EQ(moved.count(), row.reports) << "seek to " << row.position;
        EXPECT_EQ(editor.sceneClient()->isInUse(), row.inUse) << "seek to " << row.position;
    }
}

TEST_F(EditPlaybackTrackerTest, PlayingEndsTheEdit)
{
    QSignalSpy const intercepted(editor.sceneClient(), &ExclusiveClient::intercepted);
    playbackOwner.change(&playback, [](Playback::Object& record) { record.state = Playback::Object::Play; });
    EXPECT_FALSE(editor.sceneClient()->isInUse());
    EXPECT_EQ(intercepted.count(), 1);
}

TEST_F(EditPlaybackTrackerTest, ASeekWhileALoadWaitsIsCheckedAfterTheLoad)
{
    // Announcing new data schedules a load. The assertion makes sure it is still waiting, or the
    // seek would be reported at once and the test would show nothing.
    emit agent.dataUpdated();
    ASSERT_TRUE(controller.loadScheduled());
    seek(5000);
    EXPECT_EQ(moved.count(), 0);
    pumpAWhile();
    EXPECT_EQ(moved.count(), 1);
}

// Losing either the scene or the player gives up the other.
TEST_F(SceneEditorTest, ThePlayerAndTheSceneAreGivenUpTogether)
{
    Zanvel::Util::ExclusiveService playerService(nullptr);
    PlayerEditor player(editor, access, editor.sceneClient());
    player.setPlayerService(&playerService);
    // The rivals belong to different services: one competes for the scene, the other for the
    // player.
    ExclusiveClient other(&helper, nullptr);
    ExclusiveClient otherPlayer(&playerService, nullptr);

    editor.sceneClient()->use();
    player.playerClient()->use();
    other.use();
    EXPECT_FALSE(player.playerClient()->isInUse()) << "the scene was intercepted";

    // The first half left both clients without their hold, so both are claimed again before the
    // loss is tried from the player's side.
    editor.sceneClient()->use();
    player.playerClient()->use();
    otherPlayer.use();
    EXPECT_FALSE(editor.sceneClient()->isInUse()) << "the player was intercepted";

    // The chain passes the scene editor's commands on.
    Calls passed;
    QObject::connect(&player, &AbstractEditor::load, [&passed] { passed.push_back("load"); });
    openWithBackground();
    EXPECT_EQ(passed, (Calls{"load"}));
}

} // namespace
