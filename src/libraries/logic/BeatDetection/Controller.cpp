/*
 * Carries out beat detections asked for by message: it obtains an audio's stream, runs a detector
 * on it as a task, and publishes the progress and outcome for that audio. A detect request first
 * waits in a nested event loop for the stream, so other requests, cancels included, can arrive
 * before it returns. Once the stream is there, three maps keyed by the task hold its audio,
 * detector and stream requester; they are filled before the task is added and emptied together in
 * cleanup(). Task callbacks look the task up in these maps, publish the news and leave the removal
 * to finalize(), which the scheduler is bound to.
 */
#include "BeatDetection/Controller.h"

#include "BeatDetection/BeatDetectorImpl.h"
#include "BeatDetection/Object.h"

#include "Stream/View.h"

#include "Zanvel/Core/CoreManager.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <utility>

namespace BeatDetection {

// One stream record of an audio, asked for at construction and given back to its provider at
// destruction; it ends the given loop when the stream becomes available.
class Controller::StreamRequester : public Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>
{
public:
    // The loop pointer is set before doAdd, because the stream may become available during that
    // call and isAvailable would then use it. A quit() before exec() has no lasting effect, so the
    // creator has to check available() before it starts to wait.
    StreamRequester(Media::Audio const* audio, QEventLoop* wait)
        : Message::Details::Agent("StreanRequester")
        , wait(wait)
    {
        record.source = audio;
        record.isUsing = true;
        doAdd(&record, false);
    }

    ~StreamRequester() override
    {
        // The record is held only once its provider has announced it; if that never happened,
        // there is nothing to give back. The request must go out here, while the member record
        // still exists.
        if (streamIsObserved(&record))
            doRemove(&record);
    }

    // The address of the member record has been sent out in the add request, so a copy would hold
    // a record that nobody provides.
    StreamRequester(StreamRequester const&) = delete;
    StreamRequester& operator=(StreamRequester const&) = delete;

    bool available() const
    {
        // Both are needed: the flag alone does not guarantee a stream pointer to hand to the
        // detector.
        return record.isAvailable && record.impl;
    }

    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> stream() const
    {
        return record.impl;
    }

    // Must be called before the loop goes out of scope. The requester lives on with the task, and
    // a later change of availability would otherwise call quit() on a destroyed loop.
    void stopWaking()
    {
        wait = nullptr;
    }

protected:
    using Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>::isAvailable;
    // Only a change to available wakes the loop; a stream that becomes unavailable leaves the wait
    // to its timeout.
    void isAvailable(StreamObject const*, bool now) override
    {
        if (now && wait)
            wait->quit();
    }

private:
    StreamObject record;
    QEventLoop* wait;
};

Controller::Controller(int streamWaitMs)
    : Message::Details::Agent("BeatDetection::Controller")
    , streamWaitMs(streamWaitMs)
    , scheduler(this, &Controller::finalize)
{
    // Null subscribes to all records, so the callbacks below also run for tasks that this
    // controller did not create. That is why they look the task up in the maps before acting.
    Task::Details::ObjectViewBase::observer.adder.subscribe(nullptr);
    ::Message::Subscriber<DetectRequest, CancelRequest, PauseRequest, ResumeRequest>::subscribe(
        static_cast<Media::Audio const*>(nullptr));
}

// Defaulted here because deleting the requesters held in taskStreams needs the complete
// StreamRequester.
Controller::~Controller() = default;

// The stream is awaited in a loop that sleeps until events come, for at most streamWaitMs.
void Controller::notify(DetectRequest const& request)
{
    Media::Audio const* const audio = request.target;
    if (!audio)
        return;
    // Marked before the wait, since a cancel for an audio that is not in this set is ignored.
    detectingAudios.insert(audio);
    // Declared before the requester, which keeps a pointer to it, so that it is destroyed after
    // the requester.
    QEventLoop wait;
    auto requester = std::make_unique<StreamRequester>(audio, &wait);
    if (!requester->available())
    {
        // Several requests for the same audio can wait at once, each with its own entry. The
        // iterator removes just this one afterwards, where erasing by audio would drop the others
        // too.
        auto const entry = streamWaits.emplace(audio, &wait);
        // With the loop as the context object, the timer call is dropped if the loop is destroyed
        // before the time is up.
        QTimer::singleShot(streamWaitMs, &wait, &QEventLoop::quit);
        wait.exec();
        streamWaits.erase(entry);
    }
    requester->stopWaking();
    // A cancel came in during the wait. Its handler has already published Cancelled, so nothing
    // more is sent, and leaving the scope gives the stream back.
    if (pendingCancels.erase(audio) != 0)
    {
        detectingAudios.erase(audio);
        return;
    }
    if (!requester->available())
    {
        LOG(ERROR) << "No audio stream came for beat detection within " << streamWaitMs << " ms";
        // The audio is released before the notification goes out. A receiver may answer with a new
        // request at once, and clearing afterwards would wipe the marks of that request.
        endDetection(audio);
        publishState(audio, DetectionNotification::Stopped, 0.0);
        return;
    }
    startDetection(audio, std::move(requester));
}

// Takes over the requester: it is stored with the task on success, and destroyed on return if the
// detector cannot be created, which gives the stream back.
void Controller::startDetection(Media::Audio const* audio, std::unique_ptr<StreamRequester> requester)
{
    BeatDetector* detector = nullptr;
    try
    {
        detector = new BeatDetectorImpl(requester->stream(), Zanvel::Core::CoreManager::Instance()->GetFilterFactory());
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Beat detection cannot start: " << boost::diagnostic_information(error);
        endDetection(audio);
        publishState(audio, DetectionNotification::Stopped, 0.0);
        return;
    }
    auto* const task = new Task::Object;
    task->type = Task::Object::Processing;
    task->executor = detector;
    task->isStarted = true;
    // The maps are filled before doAdd, because callbacks for the task may run as soon as it is
    // added and would not recognise it otherwise.
    taskAudios[task] = audio;
    // The task knows its detector only as an executor; this entry gives access to pause, resume,
    // result and beats.
    taskDetectors[task] = detector;
    // Keeps the stream record in use for as long as the detector may read from it.
    taskStreams[task] = std::move(requester);
    // The task is requested from its owner, not kept as owned here, so later edits and the removal
    // go out as requests too.
    doAdd(task, false);
}

// A cancel of a request still waiting for its stream ends it at once: the requester hears
// Cancelled now, and the waiting request ends silently.
void Controller::notify(CancelRequest const& request)
{
    Media::Audio const* const audio = request.target;
    // Also ends repeated cancels: once a detection has ended, its audio has left the set even if
    // the task still awaits cleanup.
    if (detectingAudios.count(audio) == 0)
        return;
    if (Task::Object const* const task = firstTaskOf(audio))
    {
        // A detector notices a cancel only at its next progress report, so a paused one is resumed
        // first to reach that point.
        taskDetectors.at(task)->resume();
        // The edit is made on a copy, and the owner of the task is asked to take it over.
        Task::Object value = *task;
        value.isCancelled = true;
        doChange(task, &value);
        return;
    }
    // Without a waiting request there is nothing to end, and a second cancel during the same wait
    // would publish Cancelled twice.
    if (streamWaits.count(audio) == 0 || pendingCancels.count(audio) != 0)
        return;
    // Recorded before the loops are told to quit. The waiting request resumes only after this
    // handler has returned, and finds the mark then.
    pendingCancels.insert(audio);
    auto const [first, last] = streamWaits.equal_range(audio);
    for (auto entry = first; entry != last; ++entry)
        entry->second->quit();
    publishState(audio, DetectionNotification::Cancelled, 0.0);
}

void Controller::notify(PauseRequest const& request)
{
    // A request that still waits for its stream has no task yet, so a pause at that stage is
    // ignored.
    if (Task::Object const* const task = firstTaskOf(request.target))
        taskDetectors.at(task)->pause();
}

void Controller::notify(ResumeRequest const& request)
{
    if (Task::Object const* const task = firstTaskOf(request.target))
        taskDetectors.at(task)->resume();
}

void Controller::progressChanged(Task::Object const* task)
{
    auto const entry = taskAudios.find(task);
    if (entry != taskAudios.end())
        publishState(entry->second, DetectionNotification::Progress, task->progress);
}

void Controller::isCancelled(Task::Object const* task)
{
    auto const entry = taskAudios.find(task);
    if (entry != taskAudios.end())
    {
        Media::Audio const* const audio = entry->second;
        // Ends the detection before publishing, so that a receiver can request the same audio
        // again from within the notification.
        endDetection(audio);
        publishState(audio, DetectionNotification::Cancelled, task->progress);
    }
    // The removal is left to finalize() instead of being done here, inside a callback about the
    // very task to be removed.
    scheduler.schedule();
}

void Controller::isFinished(Task::Object const* task)
{
    auto const detector = taskDetectors.find(task);
    if (detector != taskDetectors.end())
    {
        // The entry must exist, since the audio and the detector of a task are stored and erased
        // together.
        Media::Audio const* const audio = taskAudios.at(task);
        endDetection(audio);
        // A failure is told as Stopped with the progress reached. Otherwise the state is Finished
        // with progress 1.0, even when no beats were found; the notification then carries a null
        // object.
        if (detector->second->result() == BeatDetector::Failed)
        {
            publishState(audio, DetectionNotification::Stopped, task->progress);
        }
        else
        {
            std::map<long long, double> beats = detector->second->beats();
            Object* found = nullptr;
            if (beats.empty())
            {
                LOG(ERROR) << "Detected beat map is empty";
            }
            else
            {
                found = new Object;
                found->interval = 2000;
                // Swapping moves the beats into the new object without copying the map.
                found->beats.swap(beats);
            }
            publishState(audio, DetectionNotification::Finished, 1.0, found);
        }
    }
    scheduler.schedule();
}

void Controller::publishState(Media::Audio const* audio, DetectionNotification::State state, double progress,
                              Object* object)
{
    // The notification lives on the stack for this one publication, so receivers must not keep a
    // pointer to it.
    DetectionNotification notification;
    notification.target = audio;
    notification.object = object;
    notification.state = state;
    notification.progress = progress;
    publish(notification);
}

// Searches all tasks, as the map is keyed by task and not by audio. The map is ordered by address,
// so with several tasks for one audio the first is not necessarily the oldest. Returns null if
// there is none.
Task::Object const* Controller::firstTaskOf(Media::Audio const* audio) const
{
    for (auto const& [task, taskAudio] : taskAudios)
    {
        if (taskAudio == audio)
            return task;
    }
    return nullptr;
}

void Controller::endDetection(Media::Audio const* audio)
{
    detectingAudios.erase(audio);
    // A cancel mark left behind would silently end the next request for the same audio.
    pendingCancels.erase(audio);
}

void Controller::finalize()
{
    // Works on a copy because cleanup() erases from taskAudios, which would invalidate the
    // iterator of a loop over the map itself.
    std::map<Task::Object const*, Media::Audio const*> const tasks = taskAudios;
    for (auto const& [task, audio] : tasks)
    {
        // Tasks still running are passed over and keep their entries until a later call.
        if (task->isFinished || task->isCancelled)
            cleanup(task);
    }
}

void Controller::cleanup(Task::Object const* task)
{
    // The entries go first, so callbacks caused by the removal below no longer find the task and
    // publish nothing for it.
    taskDetectors.erase(task);
    taskAudios.erase(task);
    // Moved into a local so that the requester is destroyed at the end of the function: the stream
    // is given back only after the removal of the task has been requested, and not in the middle
    // of erasing a map entry.
    std::unique_ptr<StreamRequester> const stream = std::move(taskStreams[task]);
    taskStreams.erase(task);
    doRemove(task);
}

} // namespace BeatDetection
