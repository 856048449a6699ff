#pragma once

#include "Capture/Audio.h"
#include "Capture/AudioDeviceListNotification.h"
#include "Capture/AudioDeviceListRequest.h"
#include "Capture/AudioView.h"
#include "Capture/CountDown.h"
#include "Capture/Details/CountDownViewBase.h"
#include "Capture/RecordingEndedEarlyNotification.h"
#include "Playback/View.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Timeline {
class Object;
} // namespace Timeline

class Ui_VoiceOverWidget;

// The voice-over page: the input device, the recording quality, the device's input volume with
// a small level meter, and the recording itself. "Start Recording" counts 3, 2, 1 over the
// player picture, starts the project's playback and begins to record at the play head's first
// move; stopping the playback, "Stop recording", losing the device or leaving the page ends it.
// The capture controller records; the page edits its recording record, owns the count-down
// record and edits the project's playback. GUI thread only.
class VoiceOverWidget
    : public QWidget
    , public Capture::AudioView
    , public Playback::View
    , public Capture::Details::CountDownViewBase
    , public Message::Subscriber<Capture::AudioDeviceListNotification, Capture::RecordingEndedEarlyNotification>
    , public Message::Publisher<Capture::AudioDeviceListRequest>
{
    Q_OBJECT
    Q_PROPERTY(QColor peakIdleColor READ peakIdleColor WRITE setPeakIdleColor)
    Q_PROPERTY(QColor peakActiveColor READ peakActiveColor WRITE setPeakActiveColor)

public:
    // How long a message stays.
    static int constexpr messageMs = 10000;
    static int constexpr countDownStepMs = 1000;

    explicit VoiceOverWidget(QWidget* parent = nullptr);
    ~VoiceOverWidget() override;

    // Hands the recording record to the capture controller; once.
    void init();
    // The project's playback, which a recording follows.
    void setPlayback(Playback::Object const* playback);
    // The project, whose video track's end a recording never starts beyond.
    void setTimeline(Timeline::Object const* timeline);

    QColor peakIdleColor() const { return idleColor; }
    void setPeakIdleColor(QColor const& color) { idleColor = color; }
    QColor peakActiveColor() const { return activeColor; }
    void setPeakActiveColor(QColor const& color) { activeColor = color; }

signals:
    void audioCaptureRequested();

public slots:
    void start();
    void stop();
    void onCountdownTimeout();
    void deviceChanged(int index);
    void setVolume(int value);

protected:
    void notify(Capture::AudioDeviceListNotification const& list) override;
    void notify(Capture::RecordingEndedEarlyNotification const& ending) override;
    // Any news of the recording record, and a new sound source of the playback.
    void audioChanged() override;
    void captureStarted() override;
    void captureStopped() override;
    void captureErrored() override;
    void playbackStopped() override;
    void playbackStarted() override;
    void positionChanged() override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using AudioRecords = Message::View<Capture::Audio>;
    using CountDownRecords = Message::View<Capture::CountDown>;
    using PlaybackRecords = Message::View<Playback::Object>;
    using MarkerRecords = Message::View<Composition::Marker>;

    bool recordObserved() const;
    void setRecordState(int state);
    void setPlaybackState(std::int32_t state);
    void keepPlayHeadOnTheVideo();
    void showCountDown(int value);
    void removeCountDown();
    // Back to the start page after a recording, a failure or a cancelled count-down.
    void resetPage();
    void showMessage(QString const& text);
    void enableControls(bool enable);
    void showPeak();

    std::unique_ptr<Ui_VoiceOverWidget> ui;
    QTimer countDownTimer;
    QTimer messageTimer;
    int countDownCounter = 0;
    int countDownStart = 0;
    Capture::Audio record;
    Capture::CountDown countDown;
    // The count-down is over and the recording waits for the play head's first move.
    bool recordingPending = false;
    // Set while the page starts the playback itself, which is no user's start.
    bool startingPlayback = false;
    Playback::Object const* playback = nullptr;
    Timeline::Object const* timeline = nullptr;
    QColor idleColor;
    QColor activeColor;
};
