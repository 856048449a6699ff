#pragma once

#include <QObject>
#include <QPainter>

#include <boost/function.hpp>

class QGraphicsScene;
class QImage;
class QTimeLine;

namespace Zanvel {
namespace Proc {

// A time in microseconds, as the media core counts; named so that it can cross threads.
typedef long long avTime;

// Draws a graphics scene, animated along a time line, into pictures. It lives in a thread of
// its own and is only ever called there through blocking queued invocations, so the scene,
// its time line and their items are touched by that one thread.
class GraphicsSceneRenderer : public QObject
{
    Q_OBJECT

public:
    // Builds the scene and time line of the renderer in the renderer's thread.
    typedef boost::function<void(GraphicsSceneRenderer*)> Configurator;

    GraphicsSceneRenderer();
    ~GraphicsSceneRenderer() override;

    // Clears the renderer and lets `config` build it anew; whether a scene is set afterwards.
    // An empty configurator raises boost::bad_function_call.
    Q_INVOKABLE bool configure(GraphicsSceneRenderer::Configurator config);
    // Draws the scene at `timeStamp` over `outputImage`, the region (0, 0, image size) of the
    // scene at scale 1; false when there is no image, no scene or nothing in that region.
    Q_INVOKABLE bool render(avTime timeStamp, QImage* outputImage);
    // Deletes the scene and the time line.
    Q_INVOKABLE void clear();

    QGraphicsScene* scene() const;
    // Takes the scene over; the one held before is deleted.
    void setScene(QGraphicsScene* scene);
    QTimeLine* timeline() const;
    // Takes the time line over; the one held before is deleted.
    void setTimeline(QTimeLine* timeline);

private:
    QPainter painter_;
    QGraphicsScene* scene_ = nullptr;
    QTimeLine* timeline_ = nullptr;
};

} // namespace Proc
} // namespace Zanvel
