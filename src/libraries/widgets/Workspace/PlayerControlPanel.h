#pragma once

#include "Composition/CompositionView.h"
#include "Composition/Marker.h"
#include "Composition/RangeView.h"
#include "Device/Output.h"
#include "Device/View.h"
#include "Playback/Object.h"
#include "Playback/View.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QSlider;
class Ui_PlayerControlPanel;

// The transport bar under the player: a progress slider over the shown composition, the LED
// time, previous frame, play and pause, next frame, full screen and the preview volume. It plays
// one composition at a time through a playback record of its own, which the playback owner
// adopts, and owns that composition's play-position marker: everyone else moves the play head by
// asking the panel to change the marker. GUI thread only.
class PlayerControlPanel
    : public QWidget
    , public Playback::View
    , public Composition::RangeView
    , public Composition::CompositionView
    , public Device::View<Device::Output<Media::Audio>>
    , public Device::View<Device::Output<Media::Video>>
{
    Q_OBJECT
    Q_PROPERTY(QColor timerIdleColor READ timerIdleColor WRITE setTimerIdleColor)
    Q_PROPERTY(QColor timerActiveColor READ timerActiveColor WRITE setTimerActiveColor)

public:
    class LedFormatter;
    class VideoDownScaler;

    explicit PlayerControlPanel(QWidget* parent = nullptr);
    ~PlayerControlPanel() override;

    // Shows another composition, or none.
    void setComposition(Composition::Object const* composition);
    // The output whose full screen the panel switches; none when null.
    void setVideoDevice(Device::Output<Media::Video> const* device);
    // The play position in ms.
    long long currentPosition() const;
    // The panel's playback record, for the views that show what it plays.
    Playback::Object const* playback() const;

    // The colours of dimmed and lit dots; the display is drawn again in a new one.
    QColor timerIdleColor() const { return idleColor; }
    void setTimerIdleColor(QColor const& color);
    QColor timerActiveColor() const { return activeColor; }
    void setTimerActiveColor(QColor const& color);

public slots:
    void togglePlaying();
    void start(bool fromBeginning = false);
    void stop();
    void seekTo(qint64 ms);
    void nextFrame();
    void prevFrame();
    void stepForward();
    void stepBackward();
    void toggleFullScreen();

signals:
    void playingStateChanged(bool playing);
    void positionChanged(qint64 ms);

protected:
    using Playback::View::positionChanged;
    using Playback::View::videoChanged;
    using Playback::View::audioChanged;
    using Playback::View::playbackStarted;
    using Playback::View::playbackStopped;
    using Composition::RangeView::rangeChanged;
    using Device::View<Device::Output<Media::Audio>>::volumeChanged;
    using Device::View<Device::Output<Media::Video>>::fullScreenChanged;
    using Device::View<Device::Output<Media::Video>>::outputRemoved;
    using Composition::RangeView::rangeRemoved;
    using Composition::CompositionView::compositionRemoved;

    void videoChanged() override;
    void audioChanged() override;
    void positionChanged() override;
    void playbackStarted() override;
    void playbackStopped() override;
    void rangeChanged(Composition::Range const* range, Composition::Range const* old,
                      Composition::Range const* now) override;
    void rangeRemoved(Composition::Range const* range) override;
    void compositionRemoved(Composition::Object const* composition) override;
    void volumeChanged() override;
    void fullScreenChanged() override;
    void outputRemoved(Device::Output<Media::Video> const* output) override;
    void changeEvent(QEvent* event) override;

private slots:
    void setVolume(int value);
    void showVolumeTooltip(int value);

private:
    using PlaybackRecords = Message::View<Playback::Object>;
    using MarkerRecords = Message::View<Composition::Marker>;
    using RangeRecords = Message::View<Composition::Range>;
    using CompositionRecords = Message::View<Composition::Object>;
    using AudioOutputRecords = Message::View<Device::Output<Media::Audio>>;
    using VideoOutputRecords = Message::View<Device::Output<Media::Video>>;

    using AudioOutputView = Device::View<Device::Output<Media::Audio>>;
    using VideoOutputView = Device::View<Device::Output<Media::Video>>;

    // Shows `next` (none when null); `ownerKeepsCurrent` is false when the current
    // composition's owner has just dropped it, so that nothing more is asked of it.
    void switchComposition(Composition::Object const* next, bool ownerKeepsCurrent);
    void leaveComposition(bool ownerKeepsCurrent);
    void enterComposition(Composition::Object const* next);
    void followRootRange(Composition::Range const* root);
    void applyPendingState();

    // Edits of the playback record (requests to its owner) and of the marker (applied here).
    void requestState(std::int32_t state);
    void moveMarker(long long position, bool user);
    void resendMarker();

    void refreshLed(long long position);
    void showPlayingState(bool playing);
    void showFullScreenState();
    QSlider* volumeSlider() const;
    // The length of the current composition's root range; -1 without one.
    long long currentLength() const;
    bool showsOwnMarker() const;

    std::unique_ptr<Ui_PlayerControlPanel> ui;
    std::unique_ptr<LedFormatter> ledFormatter;
    std::unique_ptr<VideoDownScaler> downScaler;

    Composition::Marker marker;
    Playback::Object playbackRecord;
    Device::Output<Media::Audio> audioOutput;

    Composition::Object const* composition = nullptr;
    Composition::Range const* rootRange = nullptr;
    Device::Output<Media::Video> const* videoDevice = nullptr;

    // A composition switch waits for the playback's new streams; start and stop meanwhile are
    // kept as the state to ask for then (0 none, 1 stop, 2 play).
    bool switchPending = false;
    std::int32_t pendingState = 0;
    // Set while the panel itself moves the progress slider or the volume button.
    bool updateGuard = false;
    // The position the LED display shows.
    long long lastLedPosition = 0;

    QColor idleColor;
    QColor activeColor;
};
