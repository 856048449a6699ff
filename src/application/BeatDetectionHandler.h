#pragma once

#include "BeatDetection/CancelRequest.h"
#include "BeatDetection/DetectRequest.h"
#include "BeatDetection/DetectionNotification.h"
#include "Playback/Details/ObjectViewBase.h"
#include "Timeline/Details/ClipViewBase.h"
#include "Timeline/Details/ObjectViewBase.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QPushButton;
class QWidget;

// Finds the beats of one timeline clip's sound on the user's request: it stops the playback,
// asks the beat-detection controller to analyse the sound of the clip's file, shows "Beat
// Detection" with a Cancel button meanwhile, and stores the beats found as the clip's rhythm.
// One detection runs at a time; a request while one runs is ignored. Every detection ends
// with done() exactly once, also when it fails (with a warning) or is cancelled, so that the
// window enables its timeline again. GUI thread only.
class BeatDetectionHandler
    : public QObject
    , protected Timeline::Details::ObjectViewBase
    , protected Timeline::Details::ClipViewBase
    , protected Playback::Details::ObjectViewBase
    , protected Message::Subscriber<BeatDetection::DetectionNotification>
    , protected Message::Publisher<BeatDetection::DetectRequest, BeatDetection::CancelRequest>
{
    Q_OBJECT

public:
    explicit BeatDetectionHandler(QWidget* parent);
    ~BeatDetectionHandler() override;

    // The timeline whose clips are analysed and the playback stopped first; null for none.
    // Neither is owned.
    void setTimeline(Timeline::Object const* timeline);
    void setPlayback(Playback::Object const* playback);
    void retranslate();

    bool isDetecting() const;
    // Null until the first detection.
    QProgressDialog* progressDialog() const;

signals:
    void started();
    void done();

public slots:
    void detectBeats(Timeline::Clip const* clip);
    void cancelDetecting();

protected:
    void notify(BeatDetection::DetectionNotification const& notification) override;

private:
    using TimelineRecords = Timeline::Details::ObjectViewBase;
    using PlaybackRecords = Playback::Details::ObjectViewBase;

    // The sound analysed for a clip: the output of the composition that plays its file alone.
    static Media::Audio const* audioOf(Timeline::Clip const* clip);
    void stopPlayback();
    void processProgress(int percent);
    void createProgress();
    void keepRhythm(BeatDetection::Object* rhythm);
    // The detection is over: the dialog goes and the handler is idle again.
    void endDetection();
    void emitDoneOnce();

    QWidget* const parentWidget;
    QPointer<QProgressDialog> dialog;
    QPointer<QPushButton> cancelButton;
    Timeline::Object const* timeline = nullptr;
    Playback::Object const* playback = nullptr;
    Timeline::Clip const* currentClip = nullptr;
    Media::Audio const* currentAudio = nullptr;
    bool doneEmitted = false;
};
