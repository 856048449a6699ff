/*
 * Keeps one scene and one time line, both owned, and paints the scene into an image the caller
 * supplies. A configurator fills the emptied renderer through the setters, and rendering then
 * moves the time line before it draws.
 */
#include "Composition/GraphicsSceneRenderer.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QMetaType>
#include <QTimeLine>

namespace Zanvel {
namespace Proc {

GraphicsSceneRenderer::GraphicsSceneRenderer()
{
    // Queued calls look argument types up by name, so these are registered before the first
    // invocation.
    qRegisterMetaType<avTime>("avTime");
    qRegisterMetaType<QImage*>("QImage*");
    qRegisterMetaType<QGraphicsItem*>("QGraphicsItem*");
    qRegisterMetaType<Configurator>("GraphicsSceneRenderer::Configurator");
}

GraphicsSceneRenderer::~GraphicsSceneRenderer()
{
    clear();
}

bool GraphicsSceneRenderer::configure(GraphicsSceneRenderer::Configurator config)
{
    clear();
    config(this);
    return scene_ != nullptr;
}

bool GraphicsSceneRenderer::render(avTime timeStamp, QImage* outputImage)
{
    if (outputImage == nullptr || scene_ == nullptr)
        return false;
    // Microseconds become whole milliseconds, 2500999 giving 2500; the time line moves first
    // because that may change which items lie in the region.
    if (timeline_ != nullptr)
        timeline_->setCurrentTime(static_cast<int>(timeStamp / 1000));
    QRectF const rect(0, 0, outputImage->width(), outputImage->height());
    if (scene_->items(rect, Qt::IntersectsItemShape).isEmpty())
        return false;
    painter_.begin(outputImage);
    scene_->render(&painter_, rect, rect, Qt::KeepAspectRatio);
    return painter_.end();
}

void GraphicsSceneRenderer::clear()
{
    setScene(nullptr);
    setTimeline(nullptr);
}

QGraphicsScene* GraphicsSceneRenderer::scene() const
{
    return scene_;
}

void GraphicsSceneRenderer::setScene(QGraphicsScene* scene)
{
    // Without this test, setting the held scene again would delete it and keep a dangling pointer.
    if (scene == scene_)
        return;
    delete scene_;
    scene_ = scene;
}

QTimeLine* GraphicsSceneRenderer::timeline() const
{
    return timeline_;
}

void GraphicsSceneRenderer::setTimeline(QTimeLine* timeline)
{
    if (timeline == timeline_)
        return;
    delete timeline_;
    timeline_ = timeline;
}

} // namespace Proc
} // namespace Zanvel
