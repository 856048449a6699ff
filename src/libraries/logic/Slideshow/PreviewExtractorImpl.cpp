/*
 * Carries thumbnail requests from an angle to an announced image. A video with a kept frame goes
 * straight to an extraction task; another first gets a stream record, and the task starts when the
 * stream is available. When a task finishes, its frame is kept, its stream is queued for release
 * and its image waits for updatePreviews. Requesting streams, announcing, releasing and reaping go
 * through schedulers, so that callbacks only note the work.
 */
#include "Slideshow/PreviewExtractorImpl.h"

#include "Slideshow/PreviewFrameExtractor.h"

#include "Effect/Transpose.h"

#include <QPixmap>

#include <algorithm>

namespace Slideshow {

namespace {

// The quarter turns a slide's angle stands for, the same for the thumbnail as for the clip.
int quarterTurnsOfAngle(int angle)
{
    Effect::Transpose turn;
    turn.angle = angle;
    return turn.quarterTurns();
}

} // namespace

PreviewExtractor::PreviewExtractor()
    : impl(std::make_unique<Impl>())
{
}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
PreviewExtractor::~PreviewExtractor() = default;

void PreviewExtractor::requestPreview(Media::Video const* video, int angle)
{
    impl->requestPreview(video, angle);
}

void PreviewExtractor::abortPreview(Media::Video const* video)
{
    impl->abortPreview(video);
}

PreviewExtractor::Impl::Impl()
    : Message::Details::Agent("Slideshow::PreviewExtractor")
    , releaseScheduler(this, &Impl::releaseStreams, 500)
    , requestScheduler(this, &Impl::requestStreams)
    , reapScheduler(this, &Impl::reapFinished)
    , updateScheduler(this, &Impl::updatePreviews)
{
}

// Stream records still held go back to their providers.
PreviewExtractor::Impl::~Impl()
{
    // A copy, because releaseRecord erases from records.
    std::vector<StreamRecord*> const held = records;
    for (StreamRecord* record : held)
        releaseRecord(record);
}

void PreviewExtractor::Impl::requestPreview(Media::Video const* video, int angle)
{
    if (!video)
        return;
    // The newest angle replaces an earlier one. The entry marks the request as open until
    // updatePreviews or abortPreview erases it, and a running extraction compares against it when
    // it finishes.
    angles[video] = angle;
    if (frames.count(video) != 0)
        extractPreview(video);
    else
        requestScheduler.schedule();
}

void PreviewExtractor::Impl::requestStreams()
{
    // Loops over a copy, so that callbacks made inside doAdd may change angles.
    std::map<Media::Video const*, int> const requested = angles;
    for (auto const& [video, angle] : requested)
    {
        // One stream per video is enough: a held stream, a kept frame or a task not yet reaped
        // each rule out another.
        if (holdsStreamFor(video) || frames.count(video) != 0 || videoTasks.count(video) != 0)
            continue;
        auto* const record = new StreamRecord;
        record->source = video;
        record->isUsing = true;
        // The first frame is shrunk to cover the square anyway: a photo need not be decoded larger.
        record->coverWidth = PreviewFrameExtractor::firstFrameSide;
        record->coverHeight = PreviewFrameExtractor::firstFrameSide;
        // Listed before doAdd, so that calls made during the request already find the record held.
        records.push_back(record);
        Message::View<StreamRecord>::doAdd(record, false);
        // A provider may answer inside the request; isAvailable() then started the extraction.
        if (record->isAvailable && record->impl && videoTasks.count(video) == 0)
            extractPreview(record);
    }
}

void PreviewExtractor::Impl::isAvailable(StreamObject const* record, bool now)
{
    Media::Video const* const video = record->source;
    // Availability may be announced more than once, or after the request was aborted. Only an open
    // request with neither frame nor task starts an extraction.
    if (now && record->impl && angles.count(video) != 0 && frames.count(video) == 0 && videoTasks.count(video) == 0)
        extractPreview(record);
}

void PreviewExtractor::Impl::extractPreview(StreamRecord const* record)
{
    Media::Video const* const video = record->source;
    auto const angle = angles.find(video);
    int const turns = quarterTurnsOfAngle(angle != angles.end() ? angle->second : 0);
    startExtraction(new PreviewFrameExtractor(video, turns, record->impl, nullptr), record);
}

void PreviewExtractor::Impl::extractPreview(Media::Video const* video)
{
    int const turns = quarterTurnsOfAngle(angles.count(video) != 0 ? angles.at(video) : 0);
    // The null stream tells the extractor to work from the kept frame. at() throws when there is
    // none, so callers make sure of it first.
    startExtraction(new PreviewFrameExtractor(video, turns, nullptr, frames.at(video)), nullptr);
}

void PreviewExtractor::Impl::startExtraction(PreviewFrameExtractor* extractor, StreamRecord const* record)
{
    auto* const task = new Task::Object;
    task->type = Task::Object::Decoding;
    task->executor = extractor;
    task->isStarted = true;
    // The maps are filled before the task is handed over, so that its callbacks find their entries
    // however early they come.
    taskExtractors[task] = extractor;
    videoTasks[extractor->video] = task;
    if (record)
        taskStreams[task] = record;
    Task::Details::ObjectViewBase::doAdd(task, false);
}

// A turn asked for while the extraction ran is made from the frame it read, so that the
// thumbnail announced shows the latest angle.
void PreviewExtractor::Impl::isFinished(Task::Object const* task)
{
    auto const entry = taskExtractors.find(task);
    // Tasks without an entry are not extractions of this object, or have been reaped already.
    if (entry == taskExtractors.end())
        return;
    PreviewFrameExtractor* const extractor = entry->second;
    Media::Video const* const video = extractor->video;
    // A null frame is not stored, so an entry in frames means there is something to turn.
    if (extractor->frame)
        frames[video] = extractor->frame;
    releaseStreamOf(task);
    // The turns are compared rather than the angles. A task begun with 0 turns while 1 is now
    // wanted is stale; one that has no frame is not, and its image is announced as it is.
    auto const angle = angles.find(video);
    bool const stale = angle != angles.end() && extractor->frame
                       && quarterTurnsOfAngle(angle->second) != extractor->quarterTurns;
    if (stale)
    {
        extractPreview(video);
    }
    else
    {
        // QPixmap belongs on the GUI thread, which is why the worker delivers a QImage and the
        // conversion happens here.
        pendingPreviews[video] = Types::Image(QPixmap::fromImage(extractor->image));
        updateScheduler.schedule();
    }
    reapScheduler.schedule();
}

void PreviewExtractor::Impl::isCancelled(Task::Object const* task)
{
    // A cancelled extraction gives up its stream but announces no image.
    releaseStreamOf(task);
    reapScheduler.schedule();
}

void PreviewExtractor::Impl::releaseStreamOf(Task::Object const* task)
{
    auto const stream = taskStreams.find(task);
    if (stream == taskStreams.end())
        return;
    // The record is only queued here and stays in records until releaseStreams runs. With its task
    // entry gone, abortPreview may release it sooner.
    releaseList.push_back(stream->second);
    taskStreams.erase(stream);
    releaseScheduler.schedule();
}

void PreviewExtractor::Impl::updatePreviews()
{
    std::map<Media::Video const*, Types::Image> pending;
    // Swapped out first, so that thumbnails finished while receivers run collect in a fresh map
    // for the next round.
    pending.swap(pendingPreviews);
    for (auto const& [video, image] : pending)
    {
        Connection::View<Media::Video, Types::Image>::addConnection(video, &image);
        Connection::View<Media::Video, Types::Image>::removeConnection(video, &image);
        angles.erase(video);
    }
}

void PreviewExtractor::Impl::reapFinished()
{
    // A copy, because the loop erases from taskExtractors.
    std::map<Task::Object const*, PreviewFrameExtractor*> const tasks = taskExtractors;
    for (auto const& [task, extractor] : tasks)
    {
        if (!task->isFinished && !task->isCancelled)
            continue;
        taskExtractors.erase(task);
        // A newer task may have taken the video's place, as after a stale extraction. Its entry
        // must stay, or the video would look idle while that task runs.
        auto const current = videoTasks.find(extractor->video);
        if (current != videoTasks.end() && current->second == task)
            videoTasks.erase(current);
        Task::Details::ObjectViewBase::doRemove(task);
    }
}

void PreviewExtractor::Impl::releaseStreams()
{
    std::vector<StreamRecord const*> released;
    // Emptied by the swap, since releaseRecord erases from releaseList and would upset a loop over
    // it.
    released.swap(releaseList);
    for (StreamRecord const* record : released)
        releaseRecord(record);
}

void PreviewExtractor::Impl::abortPreview(Media::Video const* video)
{
    std::vector<StreamRecord*> const held = records;
    for (StreamRecord* record : held)
    {
        // A stream that an extraction still reads from is left alone; the callback for the task's
        // end queues it for release.
        bool const inUse = std::any_of(taskStreams.begin(), taskStreams.end(),
                                       [record](auto const& entry) { return entry.second == record; });
        if (record->source == video && !inUse)
            releaseRecord(record);
    }
    angles.erase(video);
    frames.erase(video);
    auto const task = videoTasks.find(video);
    if (task != videoTasks.end())
    {
        // The cancellation is requested with an edited copy of the task. The map entries stay
        // until reapFinished sees the task ended.
        Task::Object value = *task->second;
        value.isCancelled = true;
        Task::Details::ObjectViewBase::doChange(task->second, &value);
    }
}

bool PreviewExtractor::Impl::holdsStreamFor(Media::Video const* video) const
{
    return std::any_of(records.begin(), records.end(), [video](StreamRecord const* record) { return record->source == video; });
}

void PreviewExtractor::Impl::releaseRecord(StreamRecord const* record)
{
    auto const held = std::find(records.begin(), records.end(), record);
    // Only the pointer is compared, so a record that was released before is ignored without being
    // read.
    if (held == records.end())
        return;
    records.erase(held);
    // Struck from the queue as well, or releaseStreams would come back to a deleted record.
    releaseList.erase(std::remove(releaseList.begin(), releaseList.end(), record), releaseList.end());
    if (streamIsObserved(record))
        Message::View<StreamRecord>::doRemove(record);
    delete record;
}

} // namespace Slideshow
