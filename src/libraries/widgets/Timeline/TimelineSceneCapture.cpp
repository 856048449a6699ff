// A voice-over being recorded shows as an item of no clip that grows with the recording; when
// the recording ends, the recorded file is asked for as a clip where the item stood. While the
// item exists the timeline takes no edits.

#include "Timeline/TimelineScene.h"

#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TimelineGraphicsView.h"

#include "Capture/Audio.h"
#include "Composition/Marker.h"
#include "Timeline/Object.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTime>
#include <QTimer>

// The state is kept first: the start and the end of a recording read it.
void TimelineScene::audioChanged(Capture::Audio const* record, Capture::Audio const* old, Capture::Audio const* now)
{
    capture.state = now->state;
    capture.path = now->filePath ? QString(*now->filePath) : QString();
    capture.duration = now->duration;
    Capture::AudioView::audioChanged(record, old, now);
}

// The item grows to the right while the recording runs.
void TimelineScene::audioChanged(Capture::Audio const* record, Capture::Audio const* old)
{
    if (!recordingItem || record->state != Capture::Audio::Recording || old->state != Capture::Audio::Recording)
        return;
    Timeline::ClipTiming timing = recordingItem->timing();
    timing.duration = std::max(0LL, record->duration);
    recordingItem->setTiming(timing);
    QString const time = QTime(0, 0, 0, 0).addMSecs(static_cast<int>(std::min(timing.duration, 86399999LL)))
                             .toString(Qt::TextDate);
    recordingItem->setDisplayName(QStringLiteral("%1 - %2").arg(time, QFileInfo(capture.path).fileName()));
    if (StickyArea* const area = trackInfo(static_cast<Timeline::TrackType>(timing.track)).area)
        area->updateLayout(nullptr);
}

// On the music tape while the video tape is empty, else on the linked-audio tape, at the play
// head.
void TimelineScene::captureStarted()
{
    clearSelection();
    if (recordingItem)
        return;
    StickyArea const* const videoTape = trackInfo(Timeline::VideoTrack).area;
    bool const noVideo = !videoTape || videoTape->begin() == videoTape->end();
    Timeline::TrackType const track = noVideo ? Timeline::MusicTrack : Timeline::LinkedAudioTrack;
    StickyArea* const area = getTape(track);
    if (!area)
        return;
    recordingItem = new FakeAudioClipItem;
    addItem(recordingItem);
    Timeline::ClipTiming timing;
    timing.track = track;
    Composition::Marker const* const marker = playHead();
    timing.timestamp = marker ? marker->position : 0;
    recordingItem->setTiming(timing);
    StickyArea::StickyPoint point = area->findStickyPoint(recordingItem->scenePos(), recordingItem);
    point.level = 0;
    area->insertItem(point, recordingItem, false);
    updateStaticContent();
    scrollToMarker(true);
    view->verticalScrollBar()->setValue(0);
}

// Unless the recording failed, its file becomes a clip where the item stood.
void TimelineScene::captureStopped()
{
    if (recordingItem)
    {
        Timeline::ClipTiming const timing = recordingItem->timing();
        if (StickyArea* const area = trackInfo(static_cast<Timeline::TrackType>(timing.track)).area)
        {
            area->removeItem(recordingItem);
            area->updateLayout(nullptr);
        }
        removeItem(recordingItem);
        updateStaticContent();
        Timeline::Object const* const document = timeline();
        if (capture.state != Capture::Audio::Failed && document && !capture.path.isEmpty())
        {
            Timeline::ClipAddRequest request;
            request.target = document;
            request.path = keepPath(capture.path);
            request.track = timing.track;
            request.trackLevel = timing.trackLevel;
            request.position = timing.timestamp;
            request.type = Timeline::Clip::AudioClip;
            request.select = true;
            Timeline::View::publish(request);
        }
        delete recordingItem;
        recordingItem = nullptr;
    }
    QTimer::singleShot(0, this, &TimelineScene::focusRequested);
}

// The ruler's beats are snapping anchors.
void TimelineScene::rulerChanged(Ruler::Object const*)
{
    updateMouseAnchors(SnapAnchors::Ordinary, {});
}
