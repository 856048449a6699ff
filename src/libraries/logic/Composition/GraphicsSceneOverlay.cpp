/*
 * Renders titles from a graphics scene into video frames on a thread of its own. Configure,
 * GetPicture and the destructor each send a call to the renderer on that thread and block until it
 * has run, so they must not be called from the render thread, which would wait for itself. The
 * configured flag tells GetPicture whether there is a scene to draw.
 */
#include "Composition/GraphicsSceneOverlay.h"

#include "Zanvel/PixFmt.h"
#include "Zanvel/Proc/DataVideoFF.h"

#include <QColor>
#include <QImage>

#include <exception>

namespace Zanvel {
namespace Proc {

namespace {

// Titles are laid out in points; one resolution for every picture gives text the same size
// whatever the screen.
void applyCommonDPI(QImage& image)
{
    // 3780 dots per metre times 0.0254 metres per inch is about 96 dots per inch.
    int const dotsPerMeter = 3780;
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

} // namespace

GraphicsSceneOverlay::GraphicsSceneOverlay()
{
    // Moved before the thread starts, so that the renderer's slots run in the event loop of
    // renderThread.
    renderer.moveToThread(&renderThread);
    renderThread.start(QThread::InheritPriority);
}

GraphicsSceneOverlay::~GraphicsSceneOverlay()
{
    // The clearing needs a running event loop, so it precedes quit(); wait() then makes sure the
    // thread has ended before its QThread object is destroyed.
    QMetaObject::invokeMethod(&renderer, "clear", Qt::BlockingQueuedConnection);
    renderThread.quit();
    renderThread.wait();
}

void GraphicsSceneOverlay::Configure(GraphicsSceneRenderer::Configurator config)
{
    // An exception must not leave the render thread's event loop, which would end the program.
    std::exception_ptr failure;
    // Capturing locals by reference works because the blocking call below returns only after the
    // slot has finished.
    GraphicsSceneRenderer::Configurator const guarded = [&config, &failure](GraphicsSceneRenderer* target) {
        try
        {
            config(target);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    };
    bool hasScene = false;
    QMetaObject::invokeMethod(&renderer, "configure", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, hasScene),
                              Q_ARG(GraphicsSceneRenderer::Configurator, guarded));
    // After a failure GetPicture returns null until a later Configure succeeds, even if the
    // renderer reported a scene.
    configured = hasScene && !failure;
    if (failure)
        std::rethrow_exception(failure);
}

long GraphicsSceneOverlay::AddRef() const
{
    return refCount.AddRefImpl();
}

long GraphicsSceneOverlay::Release() const
{
    long const remaining = refCount.ReleaseImpl();
    // The count is kept in a local, since no member may be read once the object is deleted.
    if (remaining == 0)
        delete this;
    return remaining;
}

long GraphicsSceneOverlay::GetRefCount() const
{
    return refCount.GetRefCountImpl();
}

// Each picture is rendered afresh from the scene, so there is nothing to forget.
void GraphicsSceneOverlay::Reset()
{
}

Core::Property GraphicsSceneOverlay::GetStatistic() const
{
    Core::Property statistic("GetStatistic");
    statistic.AddChild(Core::Property("picturesRendered")).SetInt(static_cast<long long>(picturesRendered.load()));
    return statistic;
}

boost::intrusive_ptr<IDataVideo> GraphicsSceneOverlay::GetPicture(long long time, Conf::FrameInfo const& info,
                                                                  CropInfo& crop)
{
    if (!configured)
        return nullptr;
    boost::intrusive_ptr<DataVideoFF> const frame =
        DataVideoFF::Create(PIX_FMT_BGRA, info.width, info.height, info.aspectX, info.aspectY);
    VideoPlanes const planes = frame->GetPlanes();
    // The image wraps the frame's own buffer without copying, using its line size as stride, so
    // whatever the renderer paints is already in the frame.
    QImage image(planes.data[0], static_cast<int>(info.width), static_cast<int>(info.height), planes.lineSize[0],
                 QImage::Format_ARGB32);
    // Whatever the scene leaves unpainted stays fully transparent.
    image.fill(QColor(0, 0, 0, 0));
    applyCommonDPI(image);

    bool drawn = false;
    QMetaObject::invokeMethod(&renderer, "render", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, drawn),
                              Q_ARG(avTime, time), Q_ARG(QImage*, &image));
    // An undrawn picture is dropped with its frame and does not count in picturesRendered.
    if (!drawn)
        return nullptr;
    ++picturesRendered;
    return frame;
}

} // namespace Proc
} // namespace Zanvel
