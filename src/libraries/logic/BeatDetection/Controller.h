#pragma once

#include "BeatDetection/CancelRequest.h"
#include "BeatDetection/DetectRequest.h"
#include "BeatDetection/DetectionNotification.h"
#include "BeatDetection/PauseRequest.h"
#include "BeatDetection/ResumeRequest.h"

#include "Task/View.h"
#include "Util/Scheduler.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <map>
#include <memory>
#include <set>

class QEventLoop;

namespace BeatDetection {

class BeatDetector;

// Finds the beats of music on request: for a DetectRequest it asks the media pipeline for the
// audio's stream, runs the beat analyzer on it as a task and answers with notifications to the
// audio: progress, then Finished with the beats, Cancelled, or Stopped when no stream came in
// time or the analysis failed. Cancel, pause and resume act on the audio's first detection.
// GUI thread only; the wait for a stream processes events, so requests may nest.
class Controller
    : protected Task::View
    , protected ::Message::Subscriber<DetectRequest, CancelRequest, PauseRequest, ResumeRequest>
    , protected ::Message::Publisher<DetectionNotification>
{
public:
    // How long a request waits for its audio stream before it ends as Stopped.
    static int constexpr defaultStreamWaitMs = 30000;

    explicit Controller(int streamWaitMs = defaultStreamWaitMs);
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

protected:
    void notify(DetectRequest const& request) override;
    void notify(CancelRequest const& request) override;
    void notify(PauseRequest const& request) override;
    void notify(ResumeRequest const& request) override;

    using Task::View::progressChanged;
    using Task::View::isCancelled;
    using Task::View::isFinished;
    void progressChanged(Task::Object const* task) override;
    void isCancelled(Task::Object const* task) override;
    void isFinished(Task::Object const* task) override;

private:
    class StreamRequester;

    void publishState(Media::Audio const* audio, DetectionNotification::State state, double progress,
                      Object* object = nullptr);
    void startDetection(Media::Audio const* audio, std::unique_ptr<StreamRequester> requester);
    Task::Object const* firstTaskOf(Media::Audio const* audio) const;
    void endDetection(Media::Audio const* audio);
    void finalize();
    void cleanup(Task::Object const* task);

    int const streamWaitMs;
    // All GUI thread.
    std::map<Task::Object const*, Media::Audio const*> taskAudios;
    std::map<Task::Object const*, BeatDetector*> taskDetectors;
    // The stream record of each task, kept until the task is cleaned up: giving it back earlier
    // lets its provider release what the stream reads from.
    std::map<Task::Object const*, std::unique_ptr<StreamRequester>> taskStreams;
    std::set<Media::Audio const*> detectingAudios;
    std::set<Media::Audio const*> pendingCancels;
    // The loops of the requests still waiting for their stream, by audio.
    std::multimap<Media::Audio const*, QEventLoop*> streamWaits;
    Zanvel::Util::Scheduler<Controller> scheduler;
};

} // namespace BeatDetection
