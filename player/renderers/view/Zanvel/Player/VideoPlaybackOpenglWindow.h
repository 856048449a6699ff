#pragma once

#include "Zanvel/Player/ComputeImageRect.h"
#include "Zanvel/Player/IVideoRenderer.h"

#include <QRect>
#include <QWindow>

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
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
// A frame handed over ahead of its time from another thread is drawn into the back buffer at
// once; when DisplayImage then comes with it, only the swap is left, so that a draw held up by
// a busy processor takes from the frame's slack, not from its time on screen. imageDrawEnd
// tells that a frame came on screen.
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
    // Only frames from another thread in the window's geometry are drawn ahead.
    void DrawImageAhead(boost::intrusive_ptr<Proc::IDataVideo> frame) override;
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
    class Redraw;
    class Present;
    class AheadDraw;
    class WarmUp;
    class ReleaseSurface;

    void redraw();
    static void refuseFramesInMemory(Proc::IDataVideo* frame);
    // Hands `frame` to the manager's thread to be shown from there, when the window shows
    // frames of its geometry and few enough are on their way; true when it did. `drawing` names
    // the frame's draw ahead, 0 for none. Called with m_lock held.
    bool presentLocked(boost::intrusive_ptr<Proc::IDataVideo> const& frame, std::uint64_t drawing);
    // The rectangle of `frame` when it can be drawn from another thread: a frame on the GPU,
    // a view known and the rectangle that of the last redraw. Called with m_lock held.
    bool presentRectangleLocked(Proc::IDataVideo* frame, QRect& rectangle) const;
    static void pruneCompleted(std::deque<boost::intrusive_ptr<Ogl::IOglTask>>& tasks);
    // Queues a draw of `frame` ahead of the waiting tasks when `ahead` and both frames are
    // uploaded, behind them otherwise.
    static void queueDraw(boost::intrusive_ptr<Ogl::IOglTask> const& draw, Proc::IDataVideo& frame,
                          Proc::IDataVideo const* overlay, bool ahead);
    // Forgets the frame drawn ahead: it never shows. Called with m_lock held.
    void dropAheadLocked();
    void stopPresents();
    // Whether the frame is still the newest one and the view the one it was handed over for.
    bool presents(Proc::IDataVideo const* frame, QSize view);
    // Whether the draw ahead named `drawing` is still wanted, in that view.
    bool wantsAhead(std::uint64_t drawing, QSize view);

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
    // The frame handed over ahead and the name of its draw (0 for none); the names given so
    // far; the draws ahead handed over and not yet done, at most kPresentsAhead.
    boost::intrusive_ptr<Proc::IDataVideo> m_aheadFrame;
    std::uint64_t m_aheadDrawing = 0;
    std::uint64_t m_lastDrawing = 0;
    std::deque<boost::intrusive_ptr<Ogl::IOglTask>> m_aheadDraws;
    // The first picture's draws over again, on their way or done; waited for as the presents are.
    boost::intrusive_ptr<Ogl::IOglTask> m_warmUp;
    std::mutex m_lock;
    // The manager's thread only: the draw ahead the back buffer holds, 0 for another picture,
    // and the view it was drawn in.
    std::uint64_t m_backBufferDrawing = 0;
    QSize m_backBufferView;
    // GUI thread only.
    float m_background[3] = {0.f, 0.f, 0.f};
    QRect m_imageRect;
    bool m_warmedUp = false;
};

} // namespace Player
} // namespace Zanvel
