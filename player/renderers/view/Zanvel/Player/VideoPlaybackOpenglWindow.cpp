#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include "Zanvel/CallStack.h"
#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Player/DrawTask.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace Zanvel {
namespace Player {

VideoPlaybackOpenglWindow::VideoPlaybackOpenglWindow(QWidget* parent) : QWindow(parent ? parent->windowHandle() : nullptr)
{
    renderLater();
    setSurfaceType(QSurface::OpenGLSurface);
}

VideoPlaybackOpenglWindow::~VideoPlaybackOpenglWindow() = default;

void VideoPlaybackOpenglWindow::refuseFramesInMemory(Proc::IDataVideo* frame)
{
    if (frame && !dynamic_cast<Ogl::DataVideoOGL*>(frame))
        BOOST_THROW_EXCEPTION(std::logic_error("Add upload stream before player\n" + GetCallStack()));
}

void VideoPlaybackOpenglWindow::DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    refuseFramesInMemory(frame.get());
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_currentFrame = std::move(frame);
    }
    renderLater();
}

void VideoPlaybackOpenglWindow::DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment)
{
    refuseFramesInMemory(frame.get());
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_overlayFrame = std::move(frame);
        m_overlayAlignment = alignment;
    }
    renderLater();
}

void VideoPlaybackOpenglWindow::SetResizeMode(ViewResizeMode mode)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_resizeMode = mode;
    }
    renderLater();
}

void VideoPlaybackOpenglWindow::SetAspectRatio(AspectRatioMode aspect)
{
    if (aspect < AspectSource || aspect > Aspect235)
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_aspectMode = aspect;
    }
    renderLater();
}

void VideoPlaybackOpenglWindow::SetBackgroundColor(unsigned char red, unsigned char green, unsigned char blue)
{
    m_background[0] = red / 255.0f;
    m_background[1] = green / 255.0f;
    m_background[2] = blue / 255.0f;
    renderLater();
}

void VideoPlaybackOpenglWindow::renderLater()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
}

bool VideoPlaybackOpenglWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest)
    {
        renderNow();
        return true;
    }
    return QWindow::event(event);
}

void VideoPlaybackOpenglWindow::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        renderNow();
}

void VideoPlaybackOpenglWindow::renderNow()
{
    // A failed redraw is logged; nothing crosses Qt's event loop.
    try
    {
        redraw();
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "The video window could not redraw: " << error.what();
    }
}

void VideoPlaybackOpenglWindow::redraw()
{
    if (!isExposed())
        return;
    if (!m_managerInitialised)
    {
        m_managerInitialised = true;
        Ogl::OglManager::GetInstance().Initialize(this);
    }
    QSize const view(qRound(width() * devicePixelRatio()), qRound(height() * devicePixelRatio()));
    if (view.width() <= 0 || view.height() <= 0)
        return;
    emit imageDrawBegin();
    boost::intrusive_ptr<Proc::IDataVideo> frame;
    boost::intrusive_ptr<Proc::IDataVideo> overlay;
    ViewResizeMode resizeMode = ResizeFit;
    AspectRatioMode aspectMode = AspectSource;
    AlignmentFlag alignment = AlignLeft;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        frame = m_currentFrame;
        overlay = m_overlayFrame;
        resizeMode = m_resizeMode;
        aspectMode = m_aspectMode;
        alignment = m_overlayAlignment;
    }
    auto* gpuFrame = dynamic_cast<Ogl::DataVideoOGL*>(frame.get());
    auto* gpuOverlay = dynamic_cast<Ogl::DataVideoOGL*>(overlay.get());
    if (gpuOverlay)
        gpuOverlay->Execute();
    if (gpuFrame)
    {
        Proc::Size const viewSize{static_cast<std::uint32_t>(view.width()), static_cast<std::uint32_t>(view.height())};
        ImageMargins const margins = ComputeImageRect(resizeMode, aspectMode, gpuFrame->GetFrameInfo(), viewSize);
        gpuFrame->Execute();
        QRect rectangle;
        rectangle.setLeft(margins.left);
        rectangle.setTop(margins.top);
        rectangle.setRight(view.width() - 1 - margins.right);
        rectangle.setBottom(view.height() - 1 - margins.bottom);
        if (rectangle != m_imageRect)
        {
            m_imageRect = rectangle;
            emit imageSizeChange(rectangle);
        }
    }
    DrawTask::Colour const background{m_background[0], m_background[1], m_background[2]};
    boost::intrusive_ptr<DrawTask> task(new DrawTask(this, gpuFrame, gpuOverlay, alignment, view, m_imageRect, background));
    // The frame and the overlay are uploaded by now; later frames' uploads can wait.
    Ogl::OglManager::GetInstance().DoTaskAhead(task);
    task->WaitForComplete();
    emit imageDrawEnd();
}

} // namespace Player
} // namespace Zanvel
