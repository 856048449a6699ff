#pragma once

#include "BeatDetection/CancelRequest.h"
#include "BeatDetection/DetectRequest.h"
#include "BeatDetection/DetectionNotification.h"
#include "BeatDetection/PauseRequest.h"
#include "BeatDetection/ResumeRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QObject>

namespace BeatDetection {
class Object;
} // namespace BeatDetection

// Drives the beat detection of one audio for the slideshow builder: it asks for it, keeps the
// last percentage, the last state and the result, and turns the notifications into signals.
// GUI thread only.
class BeatDetectionHelper
    : public QObject
    , private ::Message::Publisher<BeatDetection::DetectRequest, BeatDetection::CancelRequest,
                                   BeatDetection::PauseRequest, BeatDetection::ResumeRequest>
    , private ::Message::Subscriber<BeatDetection::DetectionNotification>
{
    Q_OBJECT

public:
    BeatDetectionHelper(Media::Audio const* audio, QObject* parent);
    ~BeatDetectionHelper() override;

    BeatDetectionHelper(BeatDetectionHelper const&) = delete;
    BeatDetectionHelper& operator=(BeatDetectionHelper const&) = delete;

    void start();
    void cancel();
    void pause();
    void resume();

    // A new copy of the detected rhythm that the caller owns; null without one.
    BeatDetection::Object* rhythmObject() const;

    // The last progress, 0 to 100.
    int percent = 0;
    // The last BeatDetection::DetectionNotification::State heard.
    int state = BeatDetection::DetectionNotification::Idle;

signals:
    void progress(int percent);
    void stateChanged(BeatDetection::DetectionNotification::State state);

private:
    void notify(BeatDetection::DetectionNotification const& notification) override;
    void stopListening();

    Media::Audio const* const audio;
    // Owned; the rhythm of the Finished notification.
    BeatDetection::Object const* result = nullptr;
    bool listening = false;
};
