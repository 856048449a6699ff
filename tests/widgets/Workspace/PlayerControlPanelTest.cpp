/*
 * Drives a PlayerControlPanel whose records are adopted and watched by test helpers in place of
 * the real controllers. A test acts on the panel by a call, a click or a key and reads the states
 * and moves that the playback owner noted. In the other direction, an owner changes a record and
 * the test reads the panel's widgets and signals. standAt() brings panel and playback to a known
 * place and clears the notes, so a check that follows sees just the later requests.
 */
#include "PlayerTestSupport.h"

#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerView.h"

#include "Connection/Synchronizer.h"
#include "Device/View.h"
#include "Widgets/QLedMatrix.h"
#include "Widgets/ZSliderButton.h"
#include "Widgets/ZTimelineSlider.h"

#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using PlayerTest::PlaybackOwner;
using Move = PlaybackOwner::Move;
using State = Playback::Object::State;

long long constexpr kLength = 10000;

// Hears every sound output from its arrival, and changes one as another party would.
class AudioOutputs : public Device::AudioOutputView
{
public:
    AudioOutputs()
        : Message::Details::Agent("AudioOutputs")
    {
        observer.adder.subscribe(nullptr);
    }

    // Null while no output exists, which is how the last test sees that the panel took its record
    // along. With a single panel the first record is that panel's output.
    Device::AudioOutput const* first() const
    {
        return records.empty() ? nullptr : records.begin()->first;
    }

    // first() gives a const record, so the change goes through a SetterChain. An output must exist
    // when this is called.
    void setVolume(double volume)
    {
        SetterChain chain(*this, first());
        chain->volume = volume;
    }
};

// A panel over a composition of 10 s whose playback the fake owner adopts, in a shown window.
class PlayerControlPanelTest : public testing::Test
{
protected:
    // The panel member is already built when this body runs, so its colours change after its first
    // drawing, as they do when a theme is applied.
    PlayerControlPanelTest()
    {
        colour(*panel);
        panel->resize(428, 61);
    }

    // Static and told which panel to colour, so that the test with two panels can prepare its
    // second one in the same way.
    static void colour(PlayerControlPanel& shown)
    {
        shown.setTimerIdleColor(QColor(10, 20, 30));
        shown.setTimerActiveColor(QColor(200, 210, 220));
    }

    // Finds a widget by its type and object name. A widget renamed in the panel therefore shows up
    // here when the tests run, not when they are compiled.
    template <class T>
    T* child(char const* name) const
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    Playback::Object const* playback() const { return panel->playback(); }

    // The panel stands at `position` in `state`, and the owner's notes start afresh.
    void standAt(long long position, std::int32_t state)
    {
        // Needs a composition set beforehand, as a seek has no effect while a switch is pending.
        // The notes are cleared last because this seek is itself noted as a move.
        panel->seekTo(position);
        owner.setState(playback(), state);
        owner.states.clear();
        owner.moves.clear();
    }

    ::testing::AssertionResult ledShows(long long ms) const
    {
        return PlayerTest::ledShows(*panel, ms);
    }

    // The order matters: the owners and views stand before the panel, so they are there to adopt
    // and hear its records when it is built. Destruction runs in reverse, so the panel goes first
    // and they outlive it.
    Connection::Synchronizer synchronizer;
    PlaybackOwner owner;
    PlayerTest::CompositionOwner compositions;
    AudioOutputs outputs;
    // Initialised from compositions, which must therefore stay declared above it.
    Composition::Object const* composition = compositions.add(kLength);
    std::unique_ptr<PlayerControlPanel> panel = std::make_unique<PlayerControlPanel>();
};

TEST_F(PlayerControlPanelTest, StartsWithItsRecordsHandedOverAndNothingToPlay)
{
    EXPECT_EQ(owner.record(), playback()) << "the owner adopted the panel's playback";
    ASSERT_NE(playback()->position, nullptr);
    EXPECT_EQ(panel->currentPosition(), 0);
    ASSERT_NE(outputs.first(), nullptr);
    // A new output starts at full volume, which the slider's tip shows as 100%.
    EXPECT_EQ(outputs.first()->volume, 1.0);
    EXPECT_EQ(outputs.first()->playback, playback());
    EXPECT_EQ(child<ZSliderButton>("volumeButton")->findChild<QSlider*>()->toolTip(), "100%");
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(child<QToolButton>("playButton")->property("action").toString(), "play");
    EXPECT_TRUE(ledShows(0)) << "drawn again in the colours the theme gives";
}

TEST_F(PlayerControlPanelTest, ShowsACompositionFromItsStartAndLetsTheLastOneGo)
{
    panel->setComposition(composition);
    EXPECT_EQ(composition->marker, playback()->position) << "the panel's marker is the play position";
    EXPECT_EQ(composition->markers.count(playback()->position), 1u);
    EXPECT_EQ(playback()->position->parent, composition);
    EXPECT_EQ(playback()->audio, composition->audio);
    ASSERT_NE(playback()->video, nullptr);
    EXPECT_NE(playback()->video, composition->video) << "the player plays the preview format";
    // The preview format is a further entry in the composition's own videos, while the audio
    // stream above is the composition's own.
    EXPECT_EQ(composition->videos.count(playback()->video), 1u);
    EXPECT_EQ(playback()->state, State::Stop);
    EXPECT_EQ(child<ZTimelineSlider>("progressSlider")->endTime(), kLength);
    EXPECT_TRUE(panel->isEnabled());

    int const changes = compositions.changesOf(composition);
    panel->setComposition(composition);
    EXPECT_EQ(compositions.changesOf(composition), changes) << "the same composition again changes nothing";

    // Moves away from 0 first, to a place beyond the 3000 ms of the next composition. A position
    // carried over would show in the check for 0 below.
    panel->seekTo(4000);
    Composition::Object const* const second = compositions.add(3000);
    panel->setComposition(second);
    EXPECT_EQ(composition->marker, nullptr) << "the first composition's play position goes";
    EXPECT_EQ(composition->markers.count(playback()->position), 0u);
    EXPECT_EQ(second->marker, playback()->position);
    EXPECT_EQ(panel->currentPosition(), 0);
    EXPECT_EQ(child<ZTimelineSlider>("progressSlider")->endTime(), 3000);

    // Passing null empties the panel: both streams go and the panel is disabled.
    panel->setComposition(nullptr);
    EXPECT_EQ(second->marker, nullptr);
    EXPECT_EQ(playback()->video, nullptr);
    EXPECT_EQ(playback()->audio, nullptr);
    EXPECT_FALSE(panel->isEnabled());
}

// One request and what it must ask of the owner. The panel is put at position in state first;
// states and moves then list the complete expected notes, in order, and an empty list means that
// nothing may be asked.
struct TransportCase
{
    char const* what;
    std::int32_t state;
    long long position;
    std::function<void(PlayerControlPanel&)> request;
    std::vector<std::int32_t> states;
    std::vector<Move> moves;
};

TEST_F(PlayerControlPanelTest, EachTransportRequestAsksForItsStateAndPosition)
{
    auto const toggle = [](PlayerControlPanel& p) { p.togglePlaying(); };
    // A move pairs a position with its user flag. Seeks and steps carry true, the return to 0 by
    // start(true) false. The half-second steps are held inside the composition: 9800 + 500 gives
    // 10000 and 300 - 500 gives 0. They ask for Stop even when already stopped, and a frame step
    // sends the current position along with its state.
    TransportCase const cases[] = {
        {"play from stop", State::Stop, 0, toggle, {State::Play}, {}},
        {"pause while playing", State::Play, 2000, toggle, {State::Stop}, {}},
        {"play after a frame step", State::NextFrame, 2000, toggle, {State::Play}, {}},
        {"start", State::Stop, 2000, [](PlayerControlPanel& p) { p.start(); }, {State::Play}, {}},
        {"start from the beginning", State::Stop, 2000, [](PlayerControlPanel& p) { p.start(true); }, {State::Play},
         {{0, false}}},
        {"start from the beginning at 0 while playing", State::Play, 0, [](PlayerControlPanel& p) { p.start(true); },
         {}, {}},
        {"stop while playing", State::Play, 2000, [](PlayerControlPanel& p) { p.stop(); }, {State::Stop}, {}},
        {"stop after a frame step", State::NextFrame, 2000, [](PlayerControlPanel& p) { p.stop(); }, {}, {}},
        {"seek", State::Stop, 2000, [](PlayerControlPanel& p) { p.seekTo(2500); }, {}, {{2500, true}}},
        {"previous frame", State::Play, 2000, [](PlayerControlPanel& p) { p.prevFrame(); }, {State::PreviousFrame},
         {{2000, true}}},
        {"next frame", State::Stop, 2000, [](PlayerControlPanel& p) { p.nextFrame(); }, {State::NextFrame},
         {{2000, true}}},
        {"500 ms on while playing", State::Play, 2000, [](PlayerControlPanel& p) { p.stepForward(); }, {State::Stop},
         {{2500, true}}},
        {"500 ms on, 200 ms before the end", State::Stop, kLength - 200,
         [](PlayerControlPanel& p) { p.stepForward(); }, {State::Stop}, {{kLength, true}}},
        {"500 ms back at 300 ms while playing", State::Play, 300, [](PlayerControlPanel& p) { p.stepBackward(); },
         {State::Stop}, {{0, true}}},
        {"500 ms back", State::Stop, 2000, [](PlayerControlPanel& p) { p.stepBackward(); }, {State::Stop},
         {{1500, true}}},
    };
    panel->setComposition(composition);
    for (TransportCase const& test : cases)
    {
        // The cases share one panel, so this call keeps a case from depending on the one before
        // it.
        standAt(test.position, test.state);
        test.request(*panel);
        EXPECT_EQ(owner.states, test.states) << test.what;
        EXPECT_EQ(owner.moves, test.moves) << test.what;
    }
}

TEST_F(PlayerControlPanelTest, NothingIsAskedWhileThePlayerIsBusy)
{
    panel->setComposition(composition);
    standAt(0, State::Stop);
    owner.setBusy(playback(), true);
    panel->togglePlaying();
    EXPECT_TRUE(owner.states.empty());
    owner.setBusy(playback(), false);
    panel->togglePlaying();
    // Exactly one Play: the toggle made while busy was dropped. One kept for later would have left
    // an entry of its own.
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Play});
}

// The window's hotkeys reach the steps while the panel shows nothing.
TEST_F(PlayerControlPanelTest, StepsWithoutACompositionDoNothing)
{
    // Drops whatever was noted while the fixture was set up, so that the empty lists below speak
    // for the two steps.
    owner.states.clear();
    owner.moves.clear();
    panel->stepForward();
    panel->stepBackward();
    EXPECT_TRUE(owner.states.empty());
    EXPECT_TRUE(owner.moves.empty());
    EXPECT_EQ(panel->currentPosition(), 0);
}

// A switch that changes neither stream stays pending: start and stop wait for the next one and
// a seek has no effect, while a toggle acts at once.
TEST_F(PlayerControlPanelTest, APendingSwitchHoldsStartStopAndSeek)
{
    // The panel shows nothing yet, so both streams are null before and after this call. That makes
    // it a switch that changes neither.
    panel->setComposition(nullptr);
    owner.states.clear();
    owner.moves.clear();
    panel->start();
    panel->stop();
    panel->seekTo(700);
    EXPECT_TRUE(owner.states.empty());
    EXPECT_TRUE(owner.moves.empty());
    panel->togglePlaying();
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Play});

    panel->setComposition(composition);
    // Puts the state back to Stop after the toggle above and clears the notes, so the Play
    // expected below can come from the new start() alone.
    standAt(0, State::Stop);
    panel->start();
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Play}) << "the new streams ended the switch";
}

TEST_F(PlayerControlPanelTest, TheSliderAndSignalFollowEveryPositionAndTheLedEveryFiftyMsOfPlay)
{
    // A position the player reports and the time the LED must show after it.
    struct Step
    {
        long long position;
        long long led;
    };
    // Refreshed 50 ms or more after the last refresh, and always within 50 ms of the end.
    Step const steps[] = {{20, 0}, {40, 0}, {60, 60}, {100, 60}, {110, 110}, {9930, 9930}, {9960, 9960},
                          {9970, 9970}, {9990, 9990}, {kLength, kLength}};
    panel->setComposition(composition);
    standAt(0, State::Play);
    EXPECT_TRUE(ledShows(0));
    // positionChanged is overloaded, so qOverload picks the qint64 signal. The spy starts after
    // standAt() and counts the reports below alone.
    QSignalSpy const positions(panel.get(), qOverload<qint64>(&PlayerControlPanel::positionChanged));
    auto* const slider = child<ZTimelineSlider>("progressSlider");
    // From the refresh at 0, the reports at 20 and 40 come too early and 60 refreshes. 100 is 40
    // ms after that and is left out, while 110 is exactly 50 ms after and counts. 9960 comes 30 ms
    // after 9930, but it lies 40 ms before the end and so refreshes too.
    for (Step const& step : steps)
    {
        owner.report(playback(), step.position);
        // The slider counts in units of its own, so the expected value goes through its own
        // conversion.
        EXPECT_EQ(slider->value(), slider->time2position(step.position)) << step.position;
        ASSERT_FALSE(positions.isEmpty());
        EXPECT_EQ(positions.back().at(0).toLongLong(), step.position);
        EXPECT_TRUE(ledShows(step.led)) << step.position;
    }
    EXPECT_EQ(positions.size(), static_cast<int>(std::size(steps)));
    EXPECT_TRUE(owner.states.empty()) << "the player's own position at the end stops nothing";
    // The owner notes one move for a report. If the slider's change were taken for a user's drag,
    // further moves with the user flag would appear.
    EXPECT_EQ(owner.moves.size(), std::size(steps)) << "no slider move came back as a seek";
    for (Move const& move : owner.moves)
        EXPECT_FALSE(move.user);
}

// Two panels (the project's and a preview's) each keep the LED time they last showed.
TEST_F(PlayerControlPanelTest, EachPanelRefreshesItsOwnLed)
{
    PlayerControlPanel other;
    colour(other);
    Composition::Object const* const preview = compositions.add(kLength);
    panel->setComposition(composition);
    other.setComposition(preview);
    owner.setState(playback(), State::Play);
    owner.setState(other.playback(), State::Play);

    owner.report(playback(), 1000);
    // This is 20 ms after the first panel's refresh at 1000. With a refresh time shared by both
    // panels, the second LED would be held back and still show 0.
    owner.report(other.playback(), 1020);
    EXPECT_TRUE(ledShows(1000));
    EXPECT_TRUE(PlayerTest::ledShows(other, 1020)) << "the other panel's last refresh was at 0";
}

TEST_F(PlayerControlPanelTest, ASeekToTheEndWhilePlayingStops)
{
    panel->setComposition(composition);
    standAt(3000, State::Play);
    // A user's seek to the end asks for Stop, unlike the player's own arrival there, which asks
    // for nothing.
    panel->seekTo(kLength);
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Stop});
}

TEST_F(PlayerControlPanelTest, TheMarkerStaysInsideTheRootRangeAndIsSentAgainOnEveryChange)
{
    panel->setComposition(composition);
    // 8000 is inside the range of 10000 but outside the 5000 set next, so the marker has to give
    // way.
    standAt(8000, State::Stop);
    compositions.setLength(composition, 5000);
    EXPECT_EQ(owner.moves, (std::vector<Move>{{5000, false}})) << "a shorter range moves the marker to its end";
    EXPECT_EQ(child<ZTimelineSlider>("progressSlider")->endTime(), 5000);
    owner.moves.clear();
    // The marker stays at 5000 and does not return to 8000: the place it had before the cut is not
    // restored.
    compositions.setLength(composition, 20000);
    EXPECT_EQ(owner.moves, (std::vector<Move>{{5000, false}})) << "a longer one keeps it, sent again";
}

TEST_F(PlayerControlPanelTest, ADragOfTheProgressSliderSeeks)
{
    panel->setComposition(composition);
    panel->show();
    // The drag below uses real mouse positions, so the window has to be on screen with its layout
    // done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    standAt(0, State::Stop);
    PlayerTest::dragAcross(child<ZTimelineSlider>("progressSlider"), 4);
    ASSERT_FALSE(owner.moves.empty());
    EXPECT_TRUE(owner.moves.back().user);
    // Asks just for the far half, since the exact time depends on the slider's width in pixels.
    EXPECT_GT(owner.moves.back().position, kLength / 2);
    EXPECT_EQ(panel->currentPosition(), owner.moves.back().position);
    // Dragging while stopped moves the position and leaves the state alone.
    EXPECT_TRUE(owner.states.empty());
}

TEST_F(PlayerControlPanelTest, TheVolumeButtonSetsThePreviewVolumeAndShowsItAsATip)
{
    panel->setComposition(composition);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    auto* const button = child<ZSliderButton>("volumeButton");
    auto* const slider = button->findChild<QSlider*>();
    // The click goes to the page the button's stack shows at present, as that is the widget that
    // receives the mouse. It opens the slider in a window of its own, which has to be on screen
    // before it gets keys.
    QTest::mouseClick(button->findChild<QStackedWidget*>()->currentWidget(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slider->window()));
    // Five page steps take the slider from 100 to 50, so one step is 10.
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(outputs.first()->volume, 0.5);
    EXPECT_EQ(slider->toolTip(), "50%");

    // 0.339 is 33.9%, which would round to 34; the slider must show 33.
    outputs.setVolume(0.339);
    EXPECT_EQ(slider->value(), 33) << "another party's volume shows truncated";
    EXPECT_EQ(slider->toolTip(), "33%");
    // The slider's window is separate from the panel's, so it is closed here explicitly.
    slider->window()->hide();
}

// A volume stored as value / 100 comes back as the same value, whatever the double's rounding.
TEST_F(PlayerControlPanelTest, EveryVolumeStepStaysWhereItWasSet)
{
    auto* const slider = child<ZSliderButton>("volumeButton")->findChild<QSlider*>();
    std::vector<int> moved;
    for (int value = 0; value <= 100; ++value)
    {
        // The value is stored as a volume and shown again from it, and truncation alone would lose
        // some values on the way. 0.29 * 100 is slightly below 29 in a double and would come back
        // as 28.
        slider->setValue(value);
        if (slider->value() != value)
            moved.push_back(value);
        EXPECT_EQ(outputs.first()->volume, value / 100.0) << value;
    }
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(moved.empty()) << moved.size() << " values moved, the first " << moved.front();
}

TEST_F(PlayerControlPanelTest, FullScreenFollowsTheOutputAndEndsWhenPlayingStopsAtTheEnd)
{
    PlayerView view;
    auto* const button = child<QToolButton>("fullScreenButton");
    panel->setComposition(composition);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // No output has been given to the panel yet, so the check mark set by this click has to be
    // taken back.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isChecked()) << "without an output nothing goes full screen";

    panel->setVideoDevice(view.videoOutput());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(view.videoOutput()->fullScreen);
    EXPECT_TRUE(button->isChecked());
    // An assistive tool's toggle, which checks the button without a click, does the same.
    button->toggle();
    EXPECT_FALSE(view.videoOutput()->fullScreen);
    EXPECT_FALSE(button->isChecked());
    button->toggle();
    EXPECT_TRUE(view.videoOutput()->fullScreen);
    EXPECT_TRUE(button->isChecked());

    // Stops in the middle first and at the end afterwards: the same change of state must keep full
    // screen at 3000 and leave it at 10000.
    standAt(3000, State::Play);
    owner.setState(playback(), State::Stop);
    EXPECT_TRUE(view.videoOutput()->fullScreen) << "a stop before the end keeps full screen";
    owner.setState(playback(), State::Play);
    // Reaching the end is not enough by itself; full screen ends with the Stop that follows.
    owner.report(playback(), kLength);
    owner.setState(playback(), State::Stop);
    EXPECT_FALSE(view.videoOutput()->fullScreen) << "playing to the end leaves full screen";
    EXPECT_FALSE(button->isChecked());
    // The view is local to this test and goes before the fixture's panel, so the panel has to let
    // go of the view's output here.
    panel->setVideoDevice(nullptr);
}

TEST_F(PlayerControlPanelTest, SpaceAndThePlayButtonPlayAndPause)
{
    panel->setComposition(composition);
    panel->show();
    panel->activateWindow();
    // Space works as a shortcut, which needs the window to be active and not merely visible.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    standAt(0, State::Stop);
    QSignalSpy const playing(panel.get(), &PlayerControlPanel::playingStateChanged);
    auto* const play = child<QToolButton>("playButton");

    QTest::keyClick(panel.get(), Qt::Key_Space);
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Play});
    EXPECT_EQ(play->property("action").toString(), "stop");
    QTest::mouseClick(play, Qt::LeftButton);
    // The notes are not cleared in between, so the list holds the Play from Space and the Stop
    // from the click.
    EXPECT_EQ(owner.states, (std::vector<std::int32_t>{State::Play, State::Stop}));
    EXPECT_EQ(play->property("action").toString(), "play");
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(playing.size(), 2);
    EXPECT_TRUE(playing.at(0).at(0).toBool());
    EXPECT_FALSE(playing.at(1).at(0).toBool());
}

TEST_F(PlayerControlPanelTest, ACompositionItsOwnerDropsLeavesThePanelEmpty)
{
    panel->setComposition(composition);
    // The owner removes the composition while the panel still shows it. The panel has to notice by
    // itself, as nobody calls setComposition(nullptr).
    compositions.remove(composition);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(playback()->video, nullptr);
    // The marker record survives without a parent, so the panel can use it for the next
    // composition.
    EXPECT_EQ(playback()->position->parent, nullptr);
    panel->setComposition(compositions.add(2000));
    EXPECT_TRUE(panel->isEnabled());
}

TEST_F(PlayerControlPanelTest, ThePanelTakesItsRecordsAlongWhenItGoes)
{
    panel->setComposition(composition);
    // Destroys the panel ahead of the fixture. The composition belongs to its owner and is still
    // there to be read below.
    panel.reset();
    EXPECT_EQ(owner.record(), nullptr);
    EXPECT_EQ(outputs.first(), nullptr);
    EXPECT_EQ(composition->marker, nullptr);
    EXPECT_TRUE(composition->markers.empty());
}

} // namespace
