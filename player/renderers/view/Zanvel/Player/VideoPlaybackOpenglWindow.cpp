#include "Zanvel/Player/VideoPlaybackOpenglWindow.h"

#include "Zanvel/CallStack.h"
#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Player/DrawTask.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QThread>
#include <QWidget>

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace Zanvel {
namespace Player {

namespace {

// Draws from other threads on their way to the screen at once; one more frame goes through
// the GUI thread.
std::size_t constexpr kPresentsAhead = 2;
// The software renderer compiles code for a draw once it has made it a few times, which takes
// it longer than a frame lasts: the window's first picture is drawn over again this many times,
// into the back buffer only, behind all other work of the manager's thread, so that a play
// never waits for that.
int constexpr kWarmUpDraws = 12;

// The rectangle of a view that the margins leave, in device pixels.
QRect imageRectangle(ImageMargins const& margins, QSize view)
{
    QRect rectangle;
    rectangle.setLeft(margins.left);
    rectangle.setTop(margins.top);
    rectangle.setRight(view.width() - 1 - margins.right);
    rectangle.setBottom(view.height() - 1 - margins.bottom);
    return rectangle;
}

Proc::Size sizeOf(QSize view)
{
    return Proc::Size{static_cast<std::uint32_t>(view.width()), static_cast<std::uint32_t>(view.height())};
}

} // namespace

// A draw of one of the window's frames in the view it came for. The task keeps the frames it
// draws. `drawing` names the frame's draw ahead, 0 for none.
class VideoPlaybackOpenglWindow::FrameDraw : public DrawTask
{
public:
    FrameDraw(VideoPlaybackOpenglWindow& window, boost::intrusive_ptr<Proc::IDataVideo> frame,
              boost::intrusive_ptr<Proc::IDataVideo> overlay, AlignmentFlag alignment, QSize view, QRect imageRect,
              Colour background, std::uint64_t drawing = 0)
        : DrawTask(&window, dynamic_cast<Ogl::DataVideoOGL*>(frame.get()), dynamic_cast<Ogl::DataVideoOGL*>(overlay.get()),
                   alignment, view, imageRect, background)
        , m_window(window)
        , m_view(view)
        , m_drawing(drawing)
        , m_frame(std::move(frame))
        , m_overlay(std::move(overlay))
    {
    }

protected:
    // Whether the frame is still the window's newest one in that view.
    bool isNewest() const { return m_window.presents(m_frame.get(), m_view); }
    // Whether the window's back buffer holds the draw ahead named `drawing`, in this view: the
    // context has stayed on the window since, a switch to another surface loses the buffer.
    bool backBufferHolds(std::uint64_t drawing) const
    {
        QOpenGLContext const* context = QOpenGLContext::currentContext();
        return drawing != 0 && m_window.m_backBufferDrawing == drawing && m_window.m_backBufferView == m_view
            && context != nullptr && context->surface() == &m_window;
    }
    // What the back buffer holds: the draw ahead named `drawing`, 0 for any other picture.
    void setBackBuffer(std::uint64_t drawing)
    {
        m_window.m_backBufferDrawing = drawing;
        m_window.m_backBufferView = m_view;
    }

    VideoPlaybackOpenglWindow& m_window;
    QSize const m_view;
    std::uint64_t const m_drawing;

private:
    boost::intrusive_ptr<Proc::IDataVideo> const m_frame;
    boost::intrusive_ptr<Proc::IDataVideo> const m_overlay;
};

// The window's redraw on the GUI thread's behalf.
class VideoPlaybackOpenglWindow::Redraw : public FrameDraw
{
public:
    using FrameDraw::FrameDraw;

    void Run(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders) override
    {
        setBackBuffer(0);
        DrawTask::Run(capability, shaders);
    }
};

// A frame shown from the manager's thread as soon as its turn comes: only the swap when its
// draw ahead waits in the back buffer, a draw otherwise. Skipped when a newer frame came
// meanwhile, which is shown on its own.
class VideoPlaybackOpenglWindow::Present : public FrameDraw
{
public:
    using FrameDraw::FrameDraw;

    void Run(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders) override
    {
        if (!isNewest())
            return;
        emit m_window.imageDrawBegin();
        if (backBufferHolds(m_drawing))
            swap();
        else
            DrawTask::Run(capability, shaders);
        setBackBuffer(0);
        emit m_window.imageDrawEnd();
    }
};

// A frame drawn into the back buffer ahead of its time, while it is still the one wanted. The
// draw is finished here, so that all that is left when the frame is due is the swap.
class VideoPlaybackOpenglWindow::AheadDraw : public FrameDraw
{
public:
    using FrameDraw::FrameDraw;

    void Run(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders) override
    {
        if (!m_window.wantsAhead(m_drawing, m_view))
            return;
        drawView(capability, shaders);
        QOpenGLContext::currentContext()->functions()->glFinish();
        setBackBuffer(m_drawing);
    }
};

// Takes the window off the manager's context, which the window's draws leave current.
class VideoPlaybackOpenglWindow::ReleaseSurface : public Ogl::IOglTask
{
public:
    explicit ReleaseSurface(VideoPlaybackOpenglWindow& window) : IOglTask(Ogl::kOglClearOnly, nullptr), m_window(window) {}

    void Run(Ogl::OglCapability, Ogl::ShaderStorage const&) override
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (context != nullptr && context->surface() == &m_window)
            context->doneCurrent();
        m_window.m_backBufferDrawing = 0;
    }

private:
    VideoPlaybackOpenglWindow& m_window;
};

// The first picture drawn again, neither shown nor signalled, while it is still the window's
// newest one.
class VideoPlaybackOpenglWindow::WarmUp : public FrameDraw
{
public:
    using FrameDraw::FrameDraw;

    void Run(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders) override
    {
        for (int draw = 0; draw < kWarmUpDraws && isNewest(); ++draw)
        {
            setBackBuffer(0);
            drawView(capability, shaders);
            QOpenGLContext::currentContext()->functions()->glFinish();
        }
    }
};

VideoPlaybackOpenglWindow::VideoPlaybackOpenglWindow(QWidget* parent) : QWindow(parent ? parent->windowHandle() : nullptr)
{
    renderLater();
    setSurfaceType(QSurface::OpenGLSurface);
}

VideoPlaybackOpenglWindow::~VideoPlaybackOpenglWindow()
{
    stopPresents();
}

// No frame goes to the screen from another thread any more until the GUI thread draws again;
// those on their way have been drawn when this returns, a frame drawn ahead never shows, and
// the manager's context is off the window.
void VideoPlaybackOpenglWindow::stopPresents()
{
    std::deque<boost::intrusive_ptr<Ogl::IOglTask>> handedOver;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_presentView = QSize();
        dropAheadLocked();
        handedOver.swap(m_presents);
        std::move(m_aheadDraws.begin(), m_aheadDraws.end(), std::back_inserter(handedOver));
        m_aheadDraws.clear();
        if (m_warmUp)
            handedOver.push_back(std::move(m_warmUp));
    }
    for (boost::intrusive_ptr<Ogl::IOglTask> const& present : handedOver)
        present->WaitForComplete();
    if (!m_managerInitialised)
        return;
    boost::intrusive_ptr<Ogl::IOglTask> const release(new ReleaseSurface(*this));
    Ogl::OglManager::GetInstance().DoTaskAhead(release);
    release->WaitForComplete();
}

void VideoPlaybackOpenglWindow::refuseFramesInMemory(Proc::IDataVideo* frame)
{
    if (frame && !dynamic_cast<Ogl::DataVideoOGL*>(frame))
        BOOST_THROW_EXCEPTION(std::logic_error("Add upload stream before player\n" + GetCallStack()));
}

void VideoPlaybackOpenglWindow::DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    refuseFramesInMemory(frame.get());
    bool presented = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::uint64_t const drawing = frame && frame == m_aheadFrame ? m_aheadDrawing : 0;
        dropAheadLocked();
        m_currentFrame = frame;
        if (QThread::currentThread() != thread())
            presented = presentLocked(frame, drawing);
    }
    if (!presented)
        renderLater();
}

void VideoPlaybackOpenglWindow::DrawImageAhead(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    if (QThread::currentThread() == thread())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    dropAheadLocked();
    pruneCompleted(m_aheadDraws);
    QRect rectangle;
    if (m_aheadDraws.size() >= kPresentsAhead || !presentRectangleLocked(frame.get(), rectangle))
        return;
    m_aheadFrame = frame;
    m_aheadDrawing = ++m_lastDrawing;
    DrawTask::Colour const background{m_presentBackground[0], m_presentBackground[1], m_presentBackground[2]};
    boost::intrusive_ptr<Ogl::IOglTask> const draw(new AheadDraw(*this, std::move(frame), m_overlayFrame, m_overlayAlignment,
                                                                 m_presentView, rectangle, background, m_aheadDrawing));
    m_aheadDraws.push_back(draw);
    // Behind the frames on their way to the screen: their draws and swaps use the back buffer too.
    pruneCompleted(m_presents);
    queueDraw(draw, *m_aheadFrame, m_overlayFrame.get(), m_presents.empty());
}

void VideoPlaybackOpenglWindow::dropAheadLocked()
{
    m_aheadFrame.reset();
    m_aheadDrawing = 0;
}

bool VideoPlaybackOpenglWindow::wantsAhead(std::uint64_t drawing, QSize view)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_aheadDrawing == drawing && m_presentView == view;
}

bool VideoPlaybackOpenglWindow::presentRectangleLocked(Proc::IDataVideo* frame, QRect& rectangle) const
{
    auto* const gpuFrame = dynamic_cast<Ogl::DataVideoOGL*>(frame);
    if (gpuFrame == nullptr || m_presentView.isEmpty())
        return false;
    try
    {
        rectangle = imageRectangle(ComputeImageRect(m_resizeMode, m_aspectMode, gpuFrame->GetFrameInfo(), sizeOf(m_presentView)),
                                   m_presentView);
    }
    catch (std::exception const&)
    {
        return false;
    }
    // A frame of another geometry goes through the GUI thread, which tells of the new rectangle.
    return rectangle == m_presentRect;
}

bool VideoPlaybackOpenglWindow::presentLocked(boost::intrusive_ptr<Proc::IDataVideo> const& frame, std::uint64_t drawing)
{
    pruneCompleted(m_presents);
    QRect rectangle;
    if (m_presents.size() >= kPresentsAhead || !presentRectangleLocked(frame.get(), rectangle))
        return false;
    DrawTask::Colour const background{m_presentBackground[0], m_presentBackground[1], m_presentBackground[2]};
    boost::intrusive_ptr<Ogl::IOglTask> const present(
        new Present(*this, frame, m_overlayFrame, m_overlayAlignment, m_presentView, rectangle, background, drawing));
    m_presents.push_back(present);
    queueDraw(present, *frame, m_overlayFrame.get(), true);
    return true;
}

void VideoPlaybackOpenglWindow::pruneCompleted(std::deque<boost::intrusive_ptr<Ogl::IOglTask>>& tasks)
{
    while (!tasks.empty() && tasks.front()->IsComplete())
        tasks.pop_front();
}

void VideoPlaybackOpenglWindow::queueDraw(boost::intrusive_ptr<Ogl::IOglTask> const& draw, Proc::IDataVideo& frame,
                                          Proc::IDataVideo const* overlay, bool ahead)
{
    // Ahead of the uploads of the frames read ahead once its own are done; behind them otherwise.
    auto const& gpuFrame = dynamic_cast<Ogl::DataVideoOGL&>(frame);
    auto const* const gpuOverlay = dynamic_cast<Ogl::DataVideoOGL const*>(overlay);
    Ogl::OglManager& manager = Ogl::OglManager::GetInstance();
    if (ahead && gpuFrame.IsUploaded() && (gpuOverlay == nullptr || gpuOverlay->IsUploaded()))
        manager.DoTaskAhead(draw);
    else
        manager.DoBackgroundTask(draw);
}

bool VideoPlaybackOpenglWindow::presents(Proc::IDataVideo const* frame, QSize view)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_currentFrame.get() == frame && m_presentView == view;
}

void VideoPlaybackOpenglWindow::DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment)
{
    refuseFramesInMemory(frame.get());
    {
        std::lock_guard<std::mutex> lock(m_lock);
        dropAheadLocked();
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
    // The platform's window goes before this object does (a parent widget's native window
    // takes its children's with it): draws on the OpenGL thread must not reach it any more.
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        stopPresents();
    return QWindow::event(event);
}

void VideoPlaybackOpenglWindow::exposeEvent(QExposeEvent*)
{
    if (isExposed())
    {
        renderNow();
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_presentView = QSize();
}

void VideoPlaybackOpenglWindow::resizeEvent(QResizeEvent* event)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_presentView = QSize();
    }
    QWindow::resizeEvent(event);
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
        ImageMargins const margins = ComputeImageRect(resizeMode, aspectMode, gpuFrame->GetFrameInfo(), sizeOf(view));
        gpuFrame->Execute();
        QRect const rectangle = imageRectangle(margins, view);
        if (rectangle != m_imageRect)
        {
            m_imageRect = rectangle;
            emit imageSizeChange(rectangle);
        }
    }
    DrawTask::Colour const background{m_background[0], m_background[1], m_background[2]};
    boost::intrusive_ptr<Ogl::IOglTask> task(new Redraw(*this, frame, overlay, alignment, view, m_imageRect, background));
    // The frame and the overlay are uploaded by now; later frames' uploads can wait.
    Ogl::OglManager::GetInstance().DoTaskAhead(task);
    task->WaitForComplete();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // What was drawn ahead may no longer match the view, its rectangle or background.
        dropAheadLocked();
        m_presentView = view;
        m_presentRect = m_imageRect;
        std::copy(std::begin(m_background), std::end(m_background), std::begin(m_presentBackground));
        if (gpuFrame && !m_warmedUp)
        {
            m_warmedUp = true;
            m_warmUp = new WarmUp(*this, frame, overlay, alignment, view, m_imageRect, background);
            Ogl::OglManager::GetInstance().DoBackgroundTask(m_warmUp);
        }
    }
    emit imageDrawEnd();
}

} // namespace Player
} // namespace Zanvel
