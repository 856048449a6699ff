#pragma once

#include "Slideshow/Controller.h"

#include "Connection/View.h"
#include "Media/View.h"

#include "Types/Image.h"
#include "Types/String.h"

namespace Slideshow {

// Owns one slide with the name and thumbnail it points to, has the slide's file opened and marks
// the slide broken when the file fails or holds no still picture. An opened photo gets its
// thumbnail, again whenever the slide turns. Deleting the engine removes the slide and its file.
class Controller::SlideEngine
    : public Details::SlideViewBase
    , public Media::View<Media::File>
    , public Connection::View<Media::Video, Types::Image>
{
public:
    SlideEngine(Controller& controller, Types::String const* path);
    SlideEngine(Controller& controller, Slideshow::Slide const* adopted);
    ~SlideEngine() override;

    SlideEngine(SlideEngine const&) = delete;
    SlideEngine& operator=(SlideEngine const&) = delete;

    Slideshow::Slide const* record() const
    {
        return slide;
    }

protected:
    using Media::View<Media::File>::fileOpened;
    using Media::View<Media::File>::fileFailed;
    void fileOpened(Media::File const* file) override;
    void fileFailed(Media::File const* file) override;
    void changeRequested(Slideshow::Slide* owned, Slideshow::Slide* requested) override;
    void slideRemoved(Slideshow::Slide const* removed) override;
    void connectionAdded(Media::Video const* video, Types::Image const* image) override;

private:
    void markBroken();
    // The picture of the slide's file, null until the file has opened.
    Media::Video const* pictureOf(Slideshow::Slide const& record) const;

    Controller& controller;
    Slideshow::Slide* slide = nullptr;
    Types::String nameHolder;
    Types::Image previewHolder;
};

} // namespace Slideshow
