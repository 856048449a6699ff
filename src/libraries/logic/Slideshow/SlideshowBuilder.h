#pragma once

#include "Util/Scheduler.h"

#include <QObject>

#include <memory>

class QEventLoop;

namespace Slideshow {
class Object;
} // namespace Slideshow

namespace Timeline {
class Object;
} // namespace Timeline

// Turns a slideshow into clips on a timeline: a photo clip per slide with a transition of the
// chosen pack and a turn effect for turned slides, and the music under them. In normal mode each
// slide lasts the default duration and the music repeats or is cut to the slides; in beat mode
// the music's beats are detected first and the slides are cut at them. build() waits for the
// media files and the beats in nested event loops; pause, resume and abort may come meanwhile.
// GUI thread only.
class SlideshowBuilder : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        NotStarted = 0,
        Building = 1,
        Paused = 2,
        Aborted = 3,
        Built = 4,
    };

    SlideshowBuilder(Timeline::Object const* timeline, QObject* parent = nullptr);
    ~SlideshowBuilder() override;

    SlideshowBuilder(SlideshowBuilder const&) = delete;
    SlideshowBuilder& operator=(SlideshowBuilder const&) = delete;

    // Returns when the build has ended: state is Built after done(), otherwise the timeline is
    // untouched. A paused build waits until it is resumed or aborted.
    void build(Slideshow::Object const* slideshow);
    void pause();
    void resume();
    // The end of the timeline's video track, ms.
    long long totalDuration() const;

    // One of State.
    int state = NotStarted;

public slots:
    void abort();

signals:
    void done();
    // Minimum, maximum and value of a progress bar: 0, 100 and the mean beat detection percent.
    void progress(int minimum, int maximum, int value);
    void beatsReady();
    void canceled();

private slots:
    void controlBeatHelpersState();
    void handleProgress();

private:
    class Impl;

    // False when the build was aborted meanwhile.
    bool waitWhilePaused();
    bool waitForFiles(QEventLoop& loop, Slideshow::Object const* slideshow);
    bool detectBeats(QEventLoop& loop);
    void fillTimeline();
    void addSlides(Timeline::Object* copy);
    void addAudios(Timeline::Object* copy);
    void addAudiosAdjustMode(Timeline::Object* copy);
    void addSlidesAdjustMode(Timeline::Object* copy);
    void cutLastAudioClip(Timeline::Object* copy);

    std::unique_ptr<Impl> impl;
    Zanvel::Util::Scheduler<SlideshowBuilder> progressScheduler;
    // The loop of a paused build, ended by resume and abort.
    QEventLoop* pauseWait = nullptr;
};
