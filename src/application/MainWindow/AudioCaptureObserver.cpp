/*
 * Turns count-down and recording events into one flag on the availability controller. A count-down
 * sets it at once; each later event recomputes it from the recordings.
 */
#include "AudioCaptureObserver.h"

#include "ControlAvailabilityController.h"

#include "Capture/Audio.h"
#include "Capture/CountDown.h"

MainWindow::AudioCaptureObserver::AudioCaptureObserver(MainWindow* window,
                                                       Action::ControlAvailabilityController* controls)
    : Message::Details::Agent("AudioCaptureObserver")
    , QObject(window)
    , availability(controls)
{
    // Null stands for every record instead of a particular one.
    Capture::AudioView::observer.adder.subscribe(nullptr);
    Capture::Details::CountDownViewBase::observer.adder.subscribe(nullptr);
}

MainWindow::AudioCaptureObserver::~AudioCaptureObserver() = default;

bool MainWindow::AudioCaptureObserver::isRecording() const
{
    auto const& recordings = Capture::AudioView::records;
    // The empty test must come first, since begin() of an empty container cannot be dereferenced.
    return !recordings.empty() && recordings.begin()->first->state == Capture::Audio::Recording;
}

void MainWindow::AudioCaptureObserver::countDownAdded(Capture::CountDown const*)
{
    availability->setVoiceOverInProgress(true);
}

void MainWindow::AudioCaptureObserver::countDownRemoved(Capture::CountDown const*)
{
    // The flag is not simply cleared here: if recording has already begun when the count-down
    // goes, editing must stay locked.
    availability->setVoiceOverInProgress(isRecording());
}

void MainWindow::AudioCaptureObserver::captureStarted()
{
    availability->setVoiceOverInProgress(isRecording());
}

void MainWindow::AudioCaptureObserver::captureStopped()
{
    availability->setVoiceOverInProgress(isRecording());
}
