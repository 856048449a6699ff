#include "Slideshow/ControllerSlideEngine.h"

#include "Slideshow/Details/EngineRecords.h"

#include "Media/VideoTrack.h"

namespace Slideshow {

Controller::SlideEngine::SlideEngine(Controller& controller, Types::String const* path)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(controller))
    , nameHolder(Details::fileNameOf(path))
{
    Media::File* const file = Details::newFileToOpen(path);
    Media::View<Media::File>::SetterChain{*this, file, false};
    slide = new Slideshow::Slide;
    slide->name = &nameHolder;
    slide->file = file;
    Message::View<Slideshow::Slide>::SetterChain{*this, slide, true};
}

Controller::SlideEngine::SlideEngine(Controller& controller, Slideshow::Slide const* adopted)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(controller))
    , slide(const_cast<Slideshow::Slide*>(adopted))
{
    Media::File* const file = slide->file ? const_cast<Media::File*>(slide->file) : Details::newFileToOpen(nullptr);
    if (slide->file)
        file->isOpening = true;
    Media::View<Media::File>::SetterChain{*this, file, false};
    Details::fixHolder(nameHolder, slide->name);
    Message::View<Slideshow::Slide>::SetterChain{*this, slide, true};
}

Controller::SlideEngine::~SlideEngine()
{
    Media::File const* const file = slide->file;
    Message::View<Slideshow::Slide>::doRemove(slide);
    if (file)
        Media::View<Media::File>::doRemove(file);
    delete slide;
}

void Controller::SlideEngine::fileOpened(Media::File const* file)
{
    if (file->videoTracks.empty() || !file->videoTracks.front()->isImage)
        markBroken();
}

void Controller::SlideEngine::fileFailed(Media::File const*)
{
    markBroken();
}

void Controller::SlideEngine::markBroken()
{
    Message::View<Slideshow::Slide>::SetterChain chain(*this, slide);
    chain->isBroken = true;
}

void Controller::SlideEngine::changeRequested(Slideshow::Slide* owned, Slideshow::Slide* requested)
{
    Details::fixHolder(nameHolder, requested->name);
    Details::SlideViewBase::changeRequested(owned, requested);
}

} // namespace Slideshow
