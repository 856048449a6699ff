#pragma once

#include <memory>

namespace Media {
class Video;
} // namespace Media

namespace Slideshow {

// Makes slide thumbnails: the first frame of a video, turned by the slide's angle and fitted to
// 150 x 100, announced through the links from videos to images (the link is added and removed
// at once, so receivers copy the image while they handle it). The downscaled first frame is
// kept, so a new angle needs no new stream. Frames are read on worker threads; the rest runs on
// the GUI thread.
class PreviewExtractor
{
public:
    PreviewExtractor();
    ~PreviewExtractor();

    PreviewExtractor(PreviewExtractor const&) = delete;
    PreviewExtractor& operator=(PreviewExtractor const&) = delete;

    void requestPreview(Media::Video const* video, int angle);
    // Drops the request and the kept frame of the video and cancels its running extraction.
    void abortPreview(Media::Video const* video);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Slideshow
