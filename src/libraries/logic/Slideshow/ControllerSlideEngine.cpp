/*
 * Takes a slide from its file to its thumbnail. When the file opens, the engine finds the picture,
 * starts to watch its image links and asks the controller for a preview; the answer arrives in
 * connectionAdded, which copies the image and points the slide at the copy. A change of angle asks
 * again, and removal of the slide aborts the request.
 */
#include "Slideshow/ControllerSlideEngine.h"

#include "Slideshow/Details/EngineRecords.h"

#include "Composition/Object.h"
#include "Media/VideoTrack.h"

namespace Slideshow {

Controller::SlideEngine::SlideEngine(Controller& controller, Types::String const* path)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(controller))
    , controller(controller)
    , nameHolder(Details::fileNameOf(path))
{
    Media::File* const file = Details::newFileToOpen(path);
    Media::View<Media::File>::SetterChain{*this, file, false};
    slide = new Slideshow::Slide;
    slide->name = &nameHolder;
    slide->file = file;
    // The slide is announced last, once its name and file are set, so that receivers see it
    // complete.
    Message::View<Slideshow::Slide>::SetterChain{*this, slide, true};
}

Controller::SlideEngine::SlideEngine(Controller& controller, Slideshow::Slide const* adopted)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(controller))
    , controller(controller)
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
    // The slide goes before its file, so that slideRemoved can still read the picture from the
    // file record.
    Media::File const* const file = slide->file;
    Message::View<Slideshow::Slide>::doRemove(slide);
    if (file)
        Media::View<Media::File>::doRemove(file);
    delete slide;
}

void Controller::SlideEngine::fileOpened(Media::File const* file)
{
    // The test for an empty list must come first, as front() needs an element. Just the first
    // video track decides: a file that starts with a moving picture is marked broken.
    if (file->videoTracks.empty() || !file->videoTracks.front()->isImage)
    {
        markBroken();
        return;
    }
    if (Media::Video const* const picture = pictureOf(*slide))
    {
        // Watching starts before the request, because the link is added and removed at once and a
        // later watcher would miss it.
        Connection::View<Media::Video, Types::Image>::addSource(picture);
        controller.requestPreview(picture, slide->angle);
    }
}

Media::Video const* Controller::SlideEngine::pictureOf(Slideshow::Slide const& record) const
{
    // The composition may itself hold a null video, so callers test the result.
    if (!record.file || !record.file->isOpened || !record.file->composition)
        return nullptr;
    return record.file->composition->video;
}

void Controller::SlideEngine::connectionAdded(Media::Video const*, Types::Image const* image)
{
    // Copied at once, since the announced image is not kept after the link is withdrawn. A null
    // image leaves an empty one in the holder.
    previewHolder = image ? *image : Types::Image();
    Message::View<Slideshow::Slide>::SetterChain chain(*this, slide);
    chain->preview = &previewHolder;
}

void Controller::SlideEngine::slideRemoved(Slideshow::Slide const* removed)
{
    // Unlike pictureOf, this does not ask for isOpened, so the request is aborted whatever that
    // flag says.
    if (Media::Video const* const picture = removed->file && removed->file->composition ? removed->file->composition->video : nullptr)
        controller.abortPreview(picture);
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

// The requested name and thumbnail are copied into the holders, so that the slide never points
// at a text or image that ends before it.
void Controller::SlideEngine::changeRequested(Slideshow::Slide* owned, Slideshow::Slide* requested)
{
    Details::fixHolder(nameHolder, requested->name);
    // A request that already points at the holder needs no copy. A null preview stays null, and
    // the holder then keeps its old image unused.
    if (requested->preview && requested->preview != &previewHolder)
        previewHolder = *requested->preview;
    if (requested->preview)
        requested->preview = &previewHolder;
    // Read before the base class applies the request, which may overwrite it. A new name alone
    // asks for no preview, while a turn from 0 to 90 does. If the file has not opened yet,
    // pictureOf gives null and fileOpened later uses the new angle.
    int const oldAngle = owned->angle;
    Details::SlideViewBase::changeRequested(owned, requested);
    if (owned->angle != oldAngle)
    {
        if (Media::Video const* const picture = pictureOf(*owned))
            controller.requestPreview(picture, owned->angle);
    }
}

} // namespace Slideshow
