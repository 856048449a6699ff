#pragma once

#include "Task/Object.h"

#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <QImage>

namespace Media {
class Video;
} // namespace Media

namespace Slideshow {

// One thumbnail extraction, run as a task: reads the first frame of the stream downscaled to
// cover 150 x 150 (or starts from a kept frame, which it leaves unchanged), turns it and fits
// it to 150 x 100. Only the worker touches the fields while the task runs.
class PreviewFrameExtractor : public Task::Object::Executor
{
public:
    static int constexpr thumbnailWidth = 150;
    static int constexpr thumbnailHeight = 100;
    // The side the first frame is downscaled to cover.
    static int constexpr firstFrameSide = 150;

    PreviewFrameExtractor(Media::Video const* video, int quarterTurns,
                          boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> stream,
                          boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame);
    ~PreviewFrameExtractor() override = default;

    PreviewFrameExtractor(PreviewFrameExtractor const&) = delete;
    PreviewFrameExtractor& operator=(PreviewFrameExtractor const&) = delete;

    using Task::Object::Executor::execute;
    void execute(Task::Object::Reporter* reporter) override;

    // The black thumbnail of a video whose frame cannot be had.
    static QImage blackThumbnail();

    Media::Video const* const video;
    int const quarterTurns;
    // Null when working from a kept frame.
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream;
    // The downscaled, unturned first frame: given, or read by execute.
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame;
    QImage image;
};

} // namespace Slideshow
