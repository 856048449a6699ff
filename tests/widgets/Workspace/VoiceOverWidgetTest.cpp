/*
 * Drives the voice-over page by its buttons, boxes and slider and checks the course of a
 * recording: the press, the count-down, the start of playback, and recording from the play head's
 * first move. The endings covered are the stop button, a hidden page, a playback stopped by hand,
 * a lost device and a failure. Results are read from the capture record, the count-down view, the
 * states asked of the playback owner, and the page itself. Where real sound is needed the tests
 * wait on the private server, while moves of the play head are reported by the test.
 */
#include "VoiceOverTestSupport.h"

#include "MediaProbe.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using State = Playback::Object::State;
using VoiceOverTest::InputDevice;
using VoiceOverTest::VoiceOverWidgetTest;

TEST_F(VoiceOverWidgetTest, OffersTheInputsAndTheEightQualities)
{
    auto const* const devices = child<QComboBox>("devicesComboBox");
    EXPECT_GE(devices->findData(QStringLiteral("tone")), 0);
    // To the sound server the monitor of an output is a source too, but the page must not offer
    // it; findData gives -1 for what the box does not hold.
    EXPECT_EQ(devices->findData(QStringLiteral("speakers.monitor")), -1) << "no grabber";
    // The record names the device shown in the box before the user has chosen anything.
    EXPECT_EQ(record().deviceId, devices->currentData().toString().toStdString());
    EXPECT_TRUE(child<QSlider>("volumeSlider")->isEnabled());
    auto const* const qualities = child<QComboBox>("audioQualityComboBox");
    ASSERT_EQ(qualities->count(), 8);
    EXPECT_EQ(qualities->currentIndex(), 5);
    EXPECT_EQ(qualities->currentText(), "44.1 kHz, stereo, 16 bit");
    EXPECT_EQ(qualities->itemText(0), "11.025 kHz, mono, 16 bit");
    EXPECT_EQ(qualities->itemText(7), "48 kHz, stereo, 16 bit");
    EXPECT_EQ(shownPage(), 0);
    EXPECT_TRUE(message().isEmpty());
    EXPECT_EQ(child<QToolButton>("startButton")->property("condition").toString(), "voiceover");
}

// The whole course on the clock: a press while playing, 3, 2, 1 a second apart, the playback
// started and the recording begun at the play head's first move, then a stop by the button.
TEST_F(VoiceOverWidgetTest, CountsDownRecordsFromThePlayHeadAndKeepsAPlayableFile)
{
    select(QStringLiteral("tone"));
    child<QComboBox>("audioQualityComboBox")->setCurrentIndex(3);
    // Inside the project's 8000 but beyond the video track's 6000, so the press has to pull the
    // play head back.
    panel.seekTo(7000);
    owner.setState(playback(), State::Play);
    // Drops the Play that the test set itself, leaving only the states the page asks for from here
    // on.
    owner.states.clear();
    QSignalSpy const requested(page.get(), &VoiceOverWidget::audioCaptureRequested);

    QTest::mouseClick(child<QToolButton>("startButton"), Qt::LeftButton);
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Stop}) << "the playing project stops first";
    EXPECT_EQ(panel.currentPosition(), 6000) << "no recording beyond the video track's end";
    EXPECT_EQ(record().state, Capture::Audio::Preparing);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_FALSE(controlsEnabled());
    // 3 shows with the press itself, not after a first second.
    EXPECT_EQ(countDowns.shown, std::vector<int>{3});

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return requested.size() == 1; }));
    // Three ticks of a second make 3000; the 100 less leaves room for a clock started just after
    // the press and for timers that fire slightly early.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(countDowns.shown, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(countDowns.showing()) << "1 stays until the play head moves";
    // The list was not cleared since the press: Stop came from the press, Play from the end of the
    // count-down.
    EXPECT_EQ(owner.states, (std::vector<std::int32_t>{State::Stop, State::Play}));
    EXPECT_EQ(record().state, Capture::Audio::Preparing) << "nothing recorded before the play head moves";

    // The play head was left at 6000, so this is its first move and the signal to record.
    owner.report(playback(), 6040);
    EXPECT_EQ(record().state, Capture::Audio::Recording);
    EXPECT_EQ(record().quality, 3);
    EXPECT_FALSE(countDowns.showing());
    // The server's tone comes in bursts of two seconds: three hold some of it.
    ASSERT_TRUE(waitUntil([&] { return record().duration >= 3000 || record().state != Capture::Audio::Recording; }));
    // Copied while the recording runs, because the file is examined after the stop has changed the
    // record.
    QString const path = *record().filePath;

    owner.states.clear();
    QTest::mouseClick(child<QToolButton>("stopButton"), Qt::LeftButton);
    EXPECT_EQ(record().state, Capture::Audio::Idle);
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Stop}) << "the project stops with the recording";
    EXPECT_EQ(shownPage(), 0);
    EXPECT_TRUE(controlsEnabled());

    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Rec-1-")) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).path(), folder.path());
    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_GE(probed.streams[0].seconds, 2.9);
    WavSound const sound = readWav(path);
    // Index 3 was chosen above in place of the default 5, so the file shows that the choice
    // reached the recorder.
    EXPECT_EQ(sound.rate, 22050) << "the quality chosen";
    EXPECT_EQ(sound.channels, 2);
    EXPECT_TRUE(holdsTheTone(sound));
}

TEST_F(VoiceOverWidgetTest, TheMeterLightsItsRowsFromTheBottomByThePeak)
{
    struct Case
    {
        double peak;
        int lit;
    };
    // The count is the peak times 5, rounded to the nearest row. 0.29 gives 1.45 and lights one
    // row, 0.3 gives 1.5 and lights two, 0.89 gives 4.45 and lights four, and 0.9 gives 4.5 and
    // lights all five.
    Case const cases[] = {{0.0, 0}, {0.05, 0}, {0.1, 1}, {0.29, 1}, {0.3, 2}, {0.5, 3}, {0.89, 4}, {0.9, 5}, {1.0, 5}};
    for (Case const& test : cases)
    {
        recordings.edit([&](Capture::Audio& value) { value.peakValue = test.peak; });
        std::vector<bool> expected(5, false);
        // Row 0 is the top, so the lit rows are the last ones: two lit rows are rows 3 and 4.
        for (int row = 5 - test.lit; row < 5; ++row)
            expected[static_cast<std::size_t>(row)] = true;
        EXPECT_EQ(litRows(), expected) << test.peak;
    }

    // A real recording lights the rows its level calls for.
    select(QStringLiteral("tone"));
    startRecording();
    ASSERT_TRUE(waitUntil([&] { return record().peakValue > 0.0; }));
    // No events run between these reads, so the peak and the rows belong to the same moment.
    int const lit = static_cast<int>(record().peakValue * 5 + 0.5);
    std::vector<bool> const rows = litRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), true), lit) << record().peakValue;
    EXPECT_EQ(rows.back(), lit > 0);
}

TEST_F(VoiceOverWidgetTest, AStopDuringTheCountDownLeavesThePlaybackAlone)
{
    select(QStringLiteral("tone"));
    owner.states.clear();
    QTest::mouseClick(child<QToolButton>("startButton"), Qt::LeftButton);
    // One tick takes the count-down from 3 to 2, so the stop comes in its middle.
    page->onCountdownTimeout();
    QTest::mouseClick(child<QToolButton>("stopButton"), Qt::LeftButton);
    EXPECT_FALSE(countDowns.showing());
    EXPECT_EQ(shownPage(), 0);
    EXPECT_TRUE(controlsEnabled());
    EXPECT_EQ(record().state, Capture::Audio::Idle);
    // Playback was neither started nor stopped, since the count-down had not reached its end.
    EXPECT_TRUE(owner.states.empty());
    // Longer than the second between two ticks: a timer still running would add a 1 to the numbers
    // shown.
    QTest::qWait(1200);
    EXPECT_EQ(countDowns.shown, (std::vector<int>{3, 2})) << "the count-down stopped";
}

// Hiding the page (another workspace page shown), or a playback that the user starts or stops,
// ends a count-down and a recording.
TEST_F(VoiceOverWidgetTest, LeavingThePageOrTouchingThePlayerEndsTheVoiceOver)
{
    select(QStringLiteral("tone"));
    QTest::mouseClick(child<QToolButton>("startButton"), Qt::LeftButton);
    page->hide();
    EXPECT_FALSE(countDowns.showing()) << "hidden during the count-down";
    EXPECT_EQ(shownPage(), 0);
    page->show();

    startRecording();
    // Comes from the playback's owner and not from the page, as when the user stops the player.
    owner.setState(playback(), State::Stop);
    EXPECT_EQ(record().state, Capture::Audio::Idle) << "the player stopped by hand";
    EXPECT_EQ(shownPage(), 0);

    // Starting again right after each ending also shows that the page was left ready for another
    // recording.
    startRecording();
    page->hide();
    EXPECT_EQ(record().state, Capture::Audio::Idle) << "hidden while recording";
}

// With nothing to play the count-down ends without playback; the stop button still ends the wait.
TEST_F(VoiceOverWidgetTest, WaitingForAPlayHeadThatNeverMovesCanBeStopped)
{
    // Playback still exists without a composition but has no sources, so the third tick asks for
    // no Play.
    panel.setComposition(nullptr);
    select(QStringLiteral("tone"));
    owner.states.clear();
    QTest::mouseClick(child<QToolButton>("startButton"), Qt::LeftButton);
    countDown();
    EXPECT_TRUE(owner.states.empty()) << "a playback without sources is not started";
    EXPECT_EQ(shownPage(), 1);
    QTest::mouseClick(child<QToolButton>("stopButton"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), 0);
    EXPECT_TRUE(controlsEnabled());
    EXPECT_FALSE(countDowns.showing());
    EXPECT_EQ(record().state, Capture::Audio::Idle);
    // The stop must have ended the wait for the play head too, or this move would begin a
    // recording.
    owner.report(playback(), 500);
    EXPECT_EQ(record().state, Capture::Audio::Idle) << "a later move records nothing";
}

TEST_F(VoiceOverWidgetTest, ADeviceThatComesChangesOnlyTheList)
{
    select(QStringLiteral("tone"));
    startRecording();
    // The number is read instead of assumed, as the server has inputs besides the one added here.
    int const listed = child<QComboBox>("devicesComboBox")->count();
    InputDevice added(QStringLiteral("added"));
    ASSERT_TRUE(added.plugged());
    ASSERT_TRUE(waitUntil([&] { return child<QComboBox>("devicesComboBox")->count() == listed + 1; }));
    // The list has changed by now; a wrong reaction of the recording could still come a little
    // later and has to show up before the checks.
    pumpAWhile();
    EXPECT_EQ(record().state, Capture::Audio::Recording);
    EXPECT_EQ(record().deviceId, "tone");
    EXPECT_EQ(child<QComboBox>("devicesComboBox")->currentData().toString(), "tone");
    EXPECT_TRUE(message().isEmpty());
    EXPECT_EQ(shownPage(), 1);
    added.unplug();
    ASSERT_TRUE(waitUntil([&] { return child<QComboBox>("devicesComboBox")->count() == listed; }));
    EXPECT_EQ(record().state, Capture::Audio::Recording) << "nor one that goes unused";
}

// The device's name is the remote device's: it shows as it is, never as markup.
TEST_F(VoiceOverWidgetTest, TheSelectedDeviceGoingAwayKeepsWhatWasRecorded)
{
    InputDevice unplugged(QStringLiteral("unplugged"), QStringLiteral("<b>Headset</b>"));
    ASSERT_TRUE(unplugged.plugged());
    // A new device reaches the box by way of the sound server, so it cannot be selected right
    // after it is plugged in.
    ASSERT_TRUE(waitUntil([&] { return child<QComboBox>("devicesComboBox")->findData(unplugged.id) >= 0; }));
    select(unplugged.id);
    startRecording();
    QString const path = *record().filePath;
    // The second condition ends the wait at once if the recording breaks off by itself.
    ASSERT_TRUE(waitUntil([&] { return record().duration >= 2500 || record().state != Capture::Audio::Recording; }));
    unplugged.unplug();
    ASSERT_TRUE(waitUntil([&] { return child<QComboBox>("devicesComboBox")->findData(unplugged.id) < 0; }));
    // The box and the recording need not change in the same moment, so each is waited for.
    ASSERT_TRUE(waitUntil([&] { return record().state != Capture::Audio::Recording; }));
    pumpAWhile();

    EXPECT_EQ(record().state, Capture::Audio::Idle) << "ended as a stop";
    EXPECT_EQ(shownPage(), 0);
    EXPECT_EQ(record().deviceId, child<QComboBox>("devicesComboBox")->currentData().toString().toStdString())
        << "the first remaining device";
    // The message names the device by its description, not by the id it is selected with.
    EXPECT_EQ(message(), "Device <b>Headset</b> has been disconnected");
    EXPECT_EQ(child<QLabel>("errorLabel")->textFormat(), Qt::PlainText);

    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_EQ(probed.streams.size(), 1u) << path.toStdString();
    // Allows half a second less than the 2500 waited for.
    EXPECT_GE(probed.streams[0].seconds, 2.0);
    EXPECT_TRUE(holdsTheTone(readWav(path)));
}

// The unknown device is set by editing the record, because the box offers only inputs that exist.
TEST_F(VoiceOverWidgetTest, AFailureShowsTheControllersTextAndReturnsToTheStart)
{
    // A device that the sound server does not know: preparing the recording fails.
    recordings.edit([](Capture::Audio& value) { value.deviceId = "no-such-device"; });
    owner.states.clear();
    QTest::mouseClick(child<QToolButton>("startButton"), Qt::LeftButton);
    // The failure is there as soon as the click returns, so nothing is waited for.
    EXPECT_EQ(record().state, Capture::Audio::Failed);
    EXPECT_EQ(message(), "Can't find a device");
    EXPECT_EQ(child<QLabel>("errorLabel")->textFormat(), Qt::PlainText);
    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(countDowns.showing());
    EXPECT_TRUE(controlsEnabled());

    // A recording that starts hides the message.
    recordings.edit([](Capture::Audio& value) { value.deviceId = "tone"; });
    // The failed state is no dead end: the same button starts again once the record names a known
    // device.
    startRecording();
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(VoiceOverWidgetTest, TheVolumeSliderSetsTheInputLevel)
{
    select(QStringLiteral("tone"));
    auto* const slider = child<QSlider>("volumeSlider");
    slider->setFocus();
    slider->setValue(52);
    // A page step is 10, so 52 becomes 42.
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(slider->value(), 42);
    EXPECT_EQ(slider->toolTip(), "42%");
    EXPECT_EQ(record().volume, 42);
    ASSERT_TRUE(waitUntil([&] { return record().volume == 42; }));
    pumpAWhile();
    // Compared with the record and not with 42: whatever level the device reports back, the slider
    // and the record must agree.
    EXPECT_EQ(slider->value(), record().volume) << "the device's own level comes back";

    // The way back: a level changed in the record by someone else moves the slider and its tool
    // tip.
    recordings.edit([](Capture::Audio& value) { value.volume = 75; });
    EXPECT_EQ(slider->value(), 75);
    EXPECT_EQ(slider->toolTip(), "75%");
}

TEST_F(VoiceOverWidgetTest, ALanguageChangeKeepsTheQuality)
{
    // Differs from the default 5, so a list that was filled anew without restoring the choice
    // would be noticed.
    child<QComboBox>("audioQualityComboBox")->setCurrentIndex(2);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page.get(), &change);
    EXPECT_EQ(child<QComboBox>("audioQualityComboBox")->currentIndex(), 2);
    EXPECT_EQ(child<QToolButton>("startButton")->property("condition").toString(), "voiceover");
}

} // namespace
