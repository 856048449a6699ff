/*
 * Runs one beat detection at a time for a timeline clip and shows its progress in a modal dialog.
 * A request stops playback, subscribes to the clip's sound, shows the dialog and publishes the
 * request; the notifications then move the progress or end the run, and a finished one hands its
 * rhythm to the clip. currentClip marks a running detection, and currentAudio is the key for its
 * subscription and notifications. Listeners get started() and later a single done(), which may
 * come before the controller has really ended.
 */
#include "BeatDetectionHandler.h"

#include "ModalProgress.h"

#include "BeatDetection/Object.h"
#include "Composition/Object.h"
#include "Media/File.h"
#include "Messages/Dialog.h"
#include "Timeline/Object.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <glog/logging.h>

namespace {

// Set while processProgress runs: a modal dialog's new value pumps events, which may bring
// the next notification before the call has returned.
bool beatProgressBusy = false;

} // namespace

BeatDetectionHandler::BeatDetectionHandler(QWidget* parent)
    : Message::Details::Agent("BeatDetectionHandler")
    , QObject(parent)
    , parentWidget(parent)
{
}

BeatDetectionHandler::~BeatDetectionHandler()
{
    // currentAudio is set only while a detection runs, so this drops a subscription that would
    // otherwise outlive the handler.
    if (currentAudio != nullptr)
        Message::Subscriber<BeatDetection::DetectionNotification>::unsubscribe(currentAudio);
}

void BeatDetectionHandler::setTimeline(Timeline::Object const* document)
{
    // The old timeline is let go before the new one is observed; passing null just detaches.
    if (timeline != nullptr)
        timelineForget(timeline);
    timeline = document;
    if (timeline != nullptr)
        timelineObserve(timeline);
}

void BeatDetectionHandler::setPlayback(Playback::Object const* record)
{
    if (playback != nullptr)
        playbackForget(playback);
    playback = record;
    if (playback != nullptr)
        playbackObserve(playback);
}

void BeatDetectionHandler::retranslate()
{
    // The dialog is made on first use and its button with it, so there is nothing to translate
    // before that.
    if (!dialog)
        return;
    dialog->setWindowTitle(tr("Beat Detection"));
    cancelButton->setText(tr("Cancel"));
}

bool BeatDetectionHandler::isDetecting() const
{
    return currentClip != nullptr;
}

QProgressDialog* BeatDetectionHandler::progressDialog() const
{
    return dialog.data();
}

Media::Audio const* BeatDetectionHandler::audioOf(Timeline::Clip const* clip)
{
    if (clip == nullptr || clip->file == nullptr || clip->file->composition == nullptr)
        return nullptr;
    return clip->file->composition->audio;
}

// The dialog is up and started() told before the request goes: the controller may wait for
// the sound's stream in a nested event loop, and may even end the detection, before the
// request returns.
void BeatDetectionHandler::detectBeats(Timeline::Clip const* clip)
{
    Media::Audio const* const audio = audioOf(clip);
    // A clip that is no longer in the timeline is refused; with no timeline set, this check is
    // skipped.
    if (audio == nullptr || (timeline != nullptr && timeline->clips.count(clip) == 0))
        return;
    if (currentClip != nullptr)
    {
        LOG(WARNING) << "A beat detection runs already; the request for another clip is ignored";
        return;
    }
    stopPlayback();
    // Set before subscribing and publishing, since notify() drops whatever arrives while
    // currentClip is null.
    currentClip = clip;
    currentAudio = audio;
    doneEmitted = false;
    Message::Subscriber<BeatDetection::DetectionNotification>::subscribe(audio);
    processProgress(0);
    // The dialog is reused, and an earlier cancel has left its button disabled.
    if (cancelButton)
        cancelButton->setEnabled(true);
    emit started();
    BeatDetection::DetectRequest request;
    request.target = audio;
    publish(request);
}

void BeatDetectionHandler::cancelDetecting()
{
    if (currentClip == nullptr)
        return;
    // Prevents a second cancel request while the controller has yet to confirm the first. The
    // detection still counts as running until then.
    if (cancelButton)
        cancelButton->setEnabled(false);
    BeatDetection::CancelRequest request;
    request.target = currentAudio;
    // Done is told first: the controller may answer with the cancelled state at once.
    emitDoneOnce();
    publish(request);
}

void BeatDetectionHandler::notify(BeatDetection::DetectionNotification const& notification)
{
    using State = BeatDetection::DetectionNotification::State;
    // Drops late notifications that come after the end, and those for another sound.
    if (currentClip == nullptr || notification.target != currentAudio)
        return;
    switch (notification.state)
    {
    case State::Stopped:
        // The state is cleared before done() is emitted, so a listener finds isDetecting() false
        // and can start the next detection. The warning comes last, when that is settled.
        endDetection();
        emitDoneOnce();
        Dialog::showWarning(tr("Beat Detection"), tr("The beats of the clip's sound could not be detected."));
        return;
    case State::Cancelled:
        endDetection();
        emitDoneOnce();
        return;
    case State::Finished:
        // Must precede endDetection(), which clears the currentClip that receives the rhythm.
        keepRhythm(notification.object);
        endDetection();
        emitDoneOnce();
        return;
    default:
        // Progress runs from 0 to 1 and is rounded to the nearest percent: 0.426 gives 43. From
        // 0.995 or so it gives 100, which hides the dialog and emits done() before the Finished
        // state arrives.
        processProgress(static_cast<int>(notification.progress * 100.0 + 0.5));
        return;
    }
}

void BeatDetectionHandler::keepRhythm(BeatDetection::Object* rhythm)
{
    if (rhythm == nullptr)
        return;
    // The clip takes the rhythm over; one the clip cannot take goes here.
    bool const clipStays = timeline == nullptr || timeline->clips.count(currentClip) != 0;
    // Without a timeline the clip is taken to be still there. A rhythm without beats is deleted,
    // so the clip keeps the one it had.
    if (rhythm->beats.empty() || !clipStays)
    {
        delete rhythm;
        return;
    }
    clipChange(currentClip)->rhythm = rhythm;
}

void BeatDetectionHandler::endDetection()
{
    if (dialog)
    {
        dialog->hide();
        dialog->reset();
    }
    // Needs currentAudio, so it comes before the pointers are cleared.
    Message::Subscriber<BeatDetection::DetectionNotification>::unsubscribe(currentAudio);
    currentClip = nullptr;
    currentAudio = nullptr;
}

void BeatDetectionHandler::emitDoneOnce()
{
    if (doneEmitted)
        return;
    // Cancelling, reaching 100 percent and the final state all lead here, and the first one wins.
    // The flag is set before the signal so that a slot that comes back here does not emit it
    // twice; detectBeats() resets it.
    doneEmitted = true;
    emit done();
}

void BeatDetectionHandler::stopPlayback()
{
    if (playback == nullptr || playback->state != Playback::Object::Play)
        return;
    PlaybackRecords::SetterChain chain(*this, playback);
    chain->state = Playback::Object::Stop;
}

void BeatDetectionHandler::processProgress(int percent)
{
    // A value that arrives during the nested event processing is dropped, not queued; a later
    // notification brings the dialog up to date.
    if (beatProgressBusy)
        return;
    beatProgressBusy = true;
    if (!dialog)
        createProgress();
    if (percent >= 100)
    {
        dialog->hide();
        emitDoneOnce();
    }
    else
    {
        dialog->setRange(0, 100);
        dialog->setValue(percent);
        dialog->setLabelText(QCoreApplication::translate("QObject", "Detecting audio beats..."));
        dialog->show();
        ModalProgress::fitToContents(dialog);
    }
    beatProgressBusy = false;
}

void BeatDetectionHandler::createProgress()
{
    dialog = ModalProgress::make(parentWidget);
    // Cancel asks the detection to stop; the dialog stays until the controller confirms.
    disconnect(dialog, SIGNAL(canceled()), dialog, SLOT(cancel()));
    connect(dialog, &QProgressDialog::canceled, this, &BeatDetectionHandler::cancelDetecting);
    cancelButton = new QPushButton(dialog);
    dialog->setCancelButton(cancelButton);
    // Sets the texts of both the dialog and the button, so it runs once both exist.
    retranslate();
}
