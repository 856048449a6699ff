/*
 * Holds the state behind the thumbnail requests and joins three views: streams supply the frames,
 * tasks read and turn them, and links from videos to images announce the results. Maps keyed by
 * video tell what is wanted, kept or ready, and maps keyed by task tell what is running. A video
 * may have several tasks for a while, of which videoTasks names the latest.
 */
#pragma once

#include "Slideshow/PreviewExtractor.h"

#include "Connection/View.h"
#include "Stream/View.h"
#include "Task/View.h"
#include "Types/Image.h"
#include "Util/Scheduler.h"

#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <vector>

namespace Slideshow {

class PreviewFrameExtractor;

// The thumbnail requests, their streams, extraction tasks and kept frames. GUI thread only.
class PreviewExtractor::Impl
    : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
    , public Connection::View<Media::Video, Types::Image>
    , public Task::View
{
public:
    Impl();
    ~Impl() override;

    Impl(Impl const&) = delete;
    Impl& operator=(Impl const&) = delete;

    void requestPreview(Media::Video const* video, int angle);
    void abortPreview(Media::Video const* video);

protected:
    using Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>::isAvailable;
    void isAvailable(StreamObject const* record, bool now) override;
    using Task::View::isCancelled;
    using Task::View::isFinished;
    void isCancelled(Task::Object const* task) override;
    void isFinished(Task::Object const* task) override;

private:
    using StreamRecord = StreamObject;

    void requestStreams();
    void reapFinished();
    void updatePreviews();
    void releaseStreams();
    void extractPreview(StreamRecord const* record);
    void extractPreview(Media::Video const* video);
    // The record is null when the extractor works from a kept frame; otherwise it is held until
    // the task ends.
    void startExtraction(PreviewFrameExtractor* extractor, StreamRecord const* record);
    void releaseStreamOf(Task::Object const* task);
    bool holdsStreamFor(Media::Video const* video) const;
    void releaseRecord(StreamRecord const* record);

    // All GUI thread.
    std::map<Media::Video const*, int> angles;
    // Downscaled first frames, kept after the thumbnail is announced and dropped by abortPreview.
    std::map<Media::Video const*, boost::intrusive_ptr<Zanvel::Proc::IDataVideo>> frames;
    // Thumbnails waiting for updatePreviews; a newer one for the same video replaces the older.
    std::map<Media::Video const*, Types::Image> pendingPreviews;
    std::map<Media::Video const*, Task::Object const*> videoTasks;
    // The extractions not yet reaped, which also tells this object's tasks from others.
    std::map<Task::Object const*, PreviewFrameExtractor*> taskExtractors;
    // The stream record each extraction reads from, released when it ends.
    std::map<Task::Object const*, StreamRecord const*> taskStreams;
    // The stream records this view created and still holds.
    std::vector<StreamRecord*> records;
    // Records waiting for releaseStreams; they are still in records as well.
    std::vector<StreamRecord const*> releaseList;
    // The schedulers are declared last and so destroyed first, while the containers their methods
    // use still exist.
    Zanvel::Util::Scheduler<Impl> releaseScheduler;
    Zanvel::Util::Scheduler<Impl> requestScheduler;
    Zanvel::Util::Scheduler<Impl> reapScheduler;
    Zanvel::Util::Scheduler<Impl> updateScheduler;
};

} // namespace Slideshow
