#pragma once

#include "Slideshow/Controller.h"

#include "Media/View.h"

#include "Types/String.h"

namespace Slideshow {

// Owns one slide and the name it points to, has the slide's file opened and marks the slide
// broken when the file fails or holds no still picture. Deleting the engine removes the slide
// and its file.
class Controller::SlideEngine
    : public Details::SlideViewBase
    , public Media::View<Media::File>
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

private:
    void markBroken();

    Slideshow::Slide* slide = nullptr;
    Types::String nameHolder;
};

} // namespace Slideshow
