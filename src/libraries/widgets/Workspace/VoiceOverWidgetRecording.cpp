// A voice-over's course: the count-down, the recording from the play head's first move, and
// every way back to the start page.
#include "Workspace/VoiceOverWidget.h"

#include "ui_VoiceOverWidget.h"

#include "Composition/Marker.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Types/String.h"

#include <QScopedValueRollback>

#include <iterator>

namespace {

// The recording preset of each entry of the quality box.
int const audioQualityValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Taken when the quality box has no valid selection.
int constexpr defaultQuality = 5;
int constexpr countDownFrom = 3;

// Indexes of the stacked widget's pages: the one with the start controls and the one shown from
// the count-down on.
int constexpr startPage = 0;
int constexpr stopPage = 1;

} // namespace

// Does not check that the record was added; start() and stop() do so before they call it.
void VoiceOverWidget::setRecordState(int state)
{
    AudioRecords::SetterChain chain(*this, &record);
    chain->state = state;
}

void VoiceOverWidget::setPlaybackState(std::int32_t state)
{
    // Without an observed playback there is nothing to edit, so callers need no check of their
    // own.
    if (playback == nullptr || !playbackIsObserved(playback))
        return;
    PlaybackRecords::SetterChain chain(*this, playback);
    chain->state = state;
}

void VoiceOverWidget::start()
{
    if (!recordObserved())
        return;
    setRecordState(Capture::Audio::Idle);
    // Stopped before the count-down runs, because playbackStopped() calls stop(), which would
    // cancel an active count-down.
    if (playback != nullptr && playback->state == Playback::Object::Play)
        setPlaybackState(Playback::Object::Stop);
    // Page, count-down and timer are set up before the state becomes Preparing. A failure reported
    // at once runs resetPage(), and steps placed after it would undo that reset.
    ui->stackedWidget->setCurrentIndex(stopPage);
    countDownCounter = countDownFrom;
    countDownStart = countDownFrom;
    showCountDown(countDownFrom);
    countDownTimer.start(countDownStepMs);
    enableControls(false);
    // The capture controller checks the device now; a failure comes back as captureErrored.
    setRecordState(Capture::Audio::Preparing);
    keepPlayHeadOnTheVideo();
}

// A recording never starts beyond the end of the video track.
void VoiceOverWidget::keepPlayHeadOnTheVideo()
{
    if (timeline == nullptr || playback == nullptr || playback->position == nullptr)
        return;
    long long const end = timeline->trackDuration(timeline->trackTiming(Timeline::VideoTrack));
    // With a track end of 5000 a play head at 7000 is moved back to 5000, while one at exactly
    // 5000 stays.
    if (playback->position->position <= end)
        return;
    MarkerRecords::SetterChain chain(*this, playback->position);
    chain->position = end;
}

void VoiceOverWidget::onCountdownTimeout()
{
    // Starting from 3, the first timeout shows 2, the second shows 1 and the third finds 1 and
    // goes on below, so each number stays for one step.
    int const before = countDownCounter--;
    if (before >= 2)
    {
        showCountDown(countDownCounter);
        return;
    }
    countDownCounter = countDownStart;
    emit audioCaptureRequested();
    countDownTimer.stop();
    // Set before the playback starts, so that the first move of the play head already finds it.
    // The last number stays on the picture until then.
    recordingPending = true;
    if (playback != nullptr && (playback->video != nullptr || playback->audio != nullptr))
    {
        // Tells playbackStarted() that this start is the page's own; otherwise it would call
        // stop() and cancel the recording.
        QScopedValueRollback<bool> const own(startingPlayback, true);
        setPlaybackState(Playback::Object::Play);
    }
}

void VoiceOverWidget::positionChanged()
{
    if (!recordingPending || !recordObserved())
        return;
    int const index = ui->audioQualityComboBox->currentIndex();
    bool const listed = index >= 0 && index < static_cast<int>(std::size(audioQualityValues));
    {
        // Quality and state go into one edit, so the recording does not start with an old quality.
        // An index of -1, an empty selection, gives preset 5.
        AudioRecords::SetterChain chain(*this, &record);
        chain->quality = listed ? audioQualityValues[index] : defaultQuality;
        chain->state = Capture::Audio::Recording;
    }
    // Later moves of the play head return at the top from now on.
    recordingPending = false;
    removeCountDown();
}

// Ends whichever phase is running: the count-down, the wait for the play head or the recording. In
// other phases it changes nothing, so the buttons, the playback's news and hideEvent() can call it
// at any time, even one after another.
void VoiceOverWidget::stop()
{
    if (!recordObserved())
        return;
    if (countDownTimer.isActive())
    {
        countDownTimer.stop();
        removeCountDown();
        ui->stackedWidget->setCurrentIndex(startPage);
        enableControls(true);
        setRecordState(Capture::Audio::Idle);
    }
    else if (recordingPending)
    {
        // Stopped while waiting for the play head: the page's own playback goes too.
        recordingPending = false;
        setRecordState(Capture::Audio::Idle);
        // Stopping the playback can lead back here through playbackStopped(); the pending flag is
        // already cleared, so that call finds nothing left to end.
        setPlaybackState(Playback::Object::Stop);
        resetPage();
    }
    // Just the state changes here; captureStopped() then stops the playback and resets the page.
    if (record.state == Capture::Audio::Recording)
        setRecordState(Capture::Audio::Idle);
}

void VoiceOverWidget::captureStarted()
{
    ui->errorLabel->hide();
}

void VoiceOverWidget::captureStopped()
{
    setPlaybackState(Playback::Object::Stop);
    resetPage();
}

void VoiceOverWidget::captureErrored()
{
    // A failure takes the same way back as a normal end, and the message follows it. Without an
    // error string the label is shown empty.
    captureStopped();
    showMessage(record.errorString != nullptr ? QString(*record.errorString) : QString());
}

// Works from any phase, since stopping an idle timer and removing an absent count-down do nothing.
// The record's state is left to the caller.
void VoiceOverWidget::resetPage()
{
    countDownTimer.stop();
    recordingPending = false;
    ui->stackedWidget->setCurrentIndex(startPage);
    removeCountDown();
    enableControls(true);
}

void VoiceOverWidget::playbackStarted()
{
    // A start by anyone else would move the play head under the count-down or the recording, so it
    // ends them.
    if (!startingPlayback)
        stop();
}

void VoiceOverWidget::playbackStopped()
{
    stop();
}

void VoiceOverWidget::showCountDown(int value)
{
    // The first number adds the record and later ones edit it. The value is set before the adding,
    // so observers do not see an old number.
    if (countDownIsOwned(&countDown))
    {
        CountDownRecords::SetterChain chain(*this, &countDown);
        chain->value = value;
        return;
    }
    countDown.value = value;
    CountDownRecords::doAdd(&countDown, true);
}

void VoiceOverWidget::removeCountDown()
{
    // The check allows repeated calls: stop(), resetPage(), positionChanged() and the destructor
    // may each come first.
    if (countDownIsOwned(&countDown))
        CountDownRecords::doRemove(&countDown);
}
