/*
 * Passes output records and overlay requests on to two halves, VideoImpl for windows and AudioImpl
 * for sound devices. Video changes are compared here, so that only a changed property reaches its
 * window, while the audio half compares for itself. An overlay request is painted into a frame,
 * uploaded and given to the video half, which picks the window.
 */
#include "Device/Controller.h"

#include "Device/ControllerAudioImpl.h"
#include "Device/ControllerVideoImpl.h"

#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Proc/DataVideoFF.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <glog/logging.h>

#include <exception>

namespace Device {

namespace {

auto constexpr overlayAlignment = static_cast<Zanvel::Player::IVideoRenderer::AlignmentFlag>(
    Zanvel::Player::IVideoRenderer::AlignHCenter | Zanvel::Player::IVideoRenderer::AlignVCenter);

// The pixmap as a frame the OpenGL window accepts, transparency kept.
boost::intrusive_ptr<Zanvel::Proc::IDataVideo> uploadedOverlay(QPixmap const& pixmap)
{
    int const width = pixmap.width();
    int const height = pixmap.height();
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = Zanvel::Proc::DataVideoFF::Create(
        Zanvel::PIX_FMT_BGRA, static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1);
    Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
    // The image wraps the frame's own plane memory with the frame's line size, so painting on it
    // writes straight into the frame. The frame has to outlive the image.
    QImage image(planes.data[0], width, height, planes.lineSize[0], QImage::Format_ARGB32_Premultiplied);
    // The pixmap is blended over what is already there, so the memory has to start out
    // transparent.
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the frame is uploaded, so all drawing has reached the
        // memory by then.
        QPainter painter(&image);
        QRectF const whole(0, 0, width, height);
        painter.drawPixmap(whole, pixmap, whole);
    }
    return Zanvel::Ogl::DataVideoOGL::Create(frame);
}

} // namespace

Controller::Controller()
    : Message::Details::Agent("Device::Controller")
{
    // Both halves exist before the first subscription, because the callbacks use them without a
    // null check.
    video = std::make_unique<VideoImpl>(*this);
    audio = std::make_unique<AudioImpl>(*this);
    VideoOutputView::observer.adder.subscribe(nullptr);
    AudioOutputView::observer.adder.subscribe(nullptr);
    Message::Subscriber<DisplayOverlayImageRequest>::subscribe(nullptr);
}

Controller::~Controller()
{
    // The video half refers back to this controller and reads its records, so it goes while those
    // are still whole.
    video.reset();
    audio.reset();
}

void Controller::added(Output<Media::Video> const* output)
{
    video->outputAdded(output);
    VideoOutputView::added(output);
}

void Controller::removed(Output<Media::Video> const* output)
{
    video->outputRemoved(output);
    VideoOutputView::removed(output);
}

void Controller::changed(Output<Media::Video> const* output, Output<Media::Video> const* old)
{
    if (output->fullScreen != old->fullScreen)
        video->changeFullScreen(output);
    if (output->paddingColor != old->paddingColor)
        video->changePaddingColor(output);
}

void Controller::added(Output<Media::Audio> const* output)
{
    audio->outputAdded(output);
    AudioOutputView::added(output);
}

void Controller::changed(Output<Media::Audio> const* output, Output<Media::Audio> const* old)
{
    audio->outputChanged(output, old);
}

void Controller::removed(Output<Media::Audio> const* output)
{
    audio->outputRemoved(output);
    AudioOutputView::removed(output);
}

// A null or empty picture removes the overlay; a picture that cannot be made into a frame is
// logged and leaves the overlay as it was. Without a window there is nothing to lay it on.
void Controller::notify(DisplayOverlayImageRequest const& request)
{
    // Asked first, so that no picture is painted and uploaded for nothing.
    if (!video->hasOverlayTarget())
        return;
    try
    {
        if (request.image == nullptr || request.image->isNull())
        {
            video->setOverlayImage(nullptr, overlayAlignment);
            return;
        }
        video->setOverlayImage(uploadedOverlay(*request.image), overlayAlignment);
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Can not show an overlay picture: " << error.what();
    }
}

} // namespace Device
