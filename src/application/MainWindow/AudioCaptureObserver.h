#pragma once

#include "MainWindow.h"

#include "Capture/AudioView.h"
#include "Capture/Details/CountDownViewBase.h"

#include <QObject>

// Locks editing while a voice-over is counted down or recorded: it observes every count-down
// and every recording that the capture controllers publish. GUI thread only.
class MainWindow::AudioCaptureObserver
    : public QObject
    , public Capture::Details::CountDownViewBase
    , public Capture::AudioView
{
public:
    AudioCaptureObserver(MainWindow* window, Action::ControlAvailabilityController* availability);
    ~AudioCaptureObserver() override;

protected:
    void captureStarted() override;
    void captureStopped() override;
    using Capture::Details::CountDownViewBase::countDownAdded;
    using Capture::Details::CountDownViewBase::countDownRemoved;
    void countDownAdded(Capture::CountDown const* countDown) override;
    void countDownRemoved(Capture::CountDown const* countDown) override;

private:
    // True while the first known recording records.
    bool isRecording() const;

    Action::ControlAvailabilityController* availability;
};
