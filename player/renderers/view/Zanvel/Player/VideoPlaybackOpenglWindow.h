#pragma once

#include "Zanvel/Player/ComputeImageRect.h"
#include "Zanvel/Player/IVideoRenderer.h"

#include <QRect>
#include <QWindow>

#include <boost/intrusive_ptr.hpp>

#include <deque>
#include <mutex>

class QWidget;

namespace Zanvel {
namespace Ogl {
class IOglTask;
}
} // namespace Zanvel

Q_DECLARE_INTERFACE(Zanvel::Player::IVideoRenderer, "IVideoRenderer")

namespace Zanvel {
namespace Player {

// The player's on-screen video renderer: a window drawn by the OpenGL manager's thread. Frames
// come from any thread and must be GPU frames; the window keeps the newest one and an overlay
// and redraws on the GUI thread. A frame that comes from another thread while the window shows
// frames of its size is drawn at once instead, through the manager's queue, behind the frame's
// own upload: a busy GUI thread does not hold the player's pictures back. The draw signals of
// such a frame come from the manager's thread. Its Qt owner keeps it alive: reference counting
// does nothing; it waits for the frames it handed over before it goes.
class VideoPlaybackOpenglWindow : public QWindow, public IVideoRenderer
{
    Q_OBJECT
    Q_INTERFACES(Zanvel::Player::IVideoRenderer)

public:
    explicit VideoPlaybackOpenglWindow(QWidget* parent = nullptr);
    ~VideoPlaybackOpenglWindow() override;

    long AddRef() const override { return 0; }
    long Release() const override { return 0; }
    long GetRefCount() const override { return 0; }

    // Throw std::logic_error "Add upload stream before player" for a frame in main memory.
    void DisplayImage(boost::intrusive_ptr<Proc::IDataVideo> frame) override;
    void DisplayOverlayImage(boost::intrusive_ptr<Proc::IDataVideo> frame, AlignmentFlag alignment) override;
    void PrepareForRender(unsigned int, unsigned int) override {}

    void SetResizeMode(ViewResizeMode mode);
    // Values outside AspectRatioMode are refused.
    void SetAspectRatio(AspectRatioMode aspect);
    void SetBackgroundColor(unsigned char red, unsigned char green, unsigned char blue);

    // Where the last frame was drawn, in device pixels.
    QRect ImageRect() const { return m_imageRect; }

signals:
    void imageDrawBegin();
    void imageSizeChange(QRect rectangle);
    void imageDrawEnd();

public slots:
    void renderNow();
    void renderLater();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class FrameDraw;
    class Present;
    class WarmUp;

    void redraw();
    static void refuseFramesInMemory(Proc::IDataVideo* frame);
    // Hands `frame` to the manager's thread to be drawn there, when the window shows frames of
    // its geometry and few enough are on their way; true when it did. Called with m_lock held.
    bool presentLocked(boost::intrusive_ptr<Proc::IDataVideo> const& frame);
    void stopPresents();
    // Whether the frame is still the newest one and the view the one it was handed over for.
    bool presents(Proc::IDataVideo const* frame, QSize view);

    bool m_managerInitialised = false;
    // Guarded by m_lock.
    ViewResizeMode m_resizeMode = ResizeFit;
    AspectRatioMode m_aspectMode = AspectSource;
    boost::intrusive_ptr<Proc::IDataVideo> m_currentFrame;
    boost::intrusive_ptr<Proc::IDataVideo> m_overlayFrame;
    AlignmentFlag m_overlayAlignment = static_cast<AlignmentFlag>(AlignLeft | AlignBottom);
    // What a frame from another thread is drawn with: the view and rectangle of the last redraw,
    // an empty view while that is unknown or stale (not exposed, resized since); and the draws
    // handed over and not yet done, at most kPresentsAhead.
    QSize m_presentView;
    QRect m_presentRect;
    float m_presentBackground[3] = {0.f, 0.f, 0.f};
    std::deque<boost::intrusive_ptr<Ogl::IOglTask>> m_presents;
    // The first picture's draws over again, on their way or done; waited for as the presents are.
    boost::intrusive_ptr<Ogl::IOglTask> m_warmUp;
    std::mutex m_lock;
    // GUI thread only.
    float m_background[3] = {0.f, 0.f, 0.f};
    QRect m_imageRect;
    bool m_warmedUp = false;
};

} // namespace Player
} // namespace Zanvel
