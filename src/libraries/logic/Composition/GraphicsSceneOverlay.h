#pragma once

#include "Composition/GraphicsSceneRenderer.h"

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Proc/CropInfo.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IOverlayProvider.h"
#include "Zanvel/RefCountImpl.h"

#include <QObject>
#include <QThread>

#include <boost/intrusive_ptr.hpp>

#include <atomic>

namespace Zanvel {
namespace Proc {

// The title pictures of a video output: asked for the picture of a time, it renders its scene
// into a new transparent frame. The scene lives in a renderer with a thread of its own; the
// GUI thread (configuring) and the media core's threads (asking for pictures) wait there until
// the renderer has done their work, so configuring and rendering never overlap.
class GraphicsSceneOverlay
    : public QObject
    , public IOverlayProvider
{
    Q_OBJECT

public:
    GraphicsSceneOverlay();
    ~GraphicsSceneOverlay() override;

    GraphicsSceneOverlay(GraphicsSceneOverlay const&) = delete;
    GraphicsSceneOverlay& operator=(GraphicsSceneOverlay const&) = delete;

    // Rebuilds the scene: `config` runs in the render thread while the caller waits, so it may
    // capture the caller's locals. Whatever it throws is raised here, in the caller's thread.
    void Configure(GraphicsSceneRenderer::Configurator config);

    long AddRef() const override;
    long Release() const override;
    long GetRefCount() const override;

    void Reset() override;
    Core::Property GetStatistic() const override;
    boost::intrusive_ptr<IDataVideo> GetPicture(long long time, Conf::FrameInfo const& info, CropInfo& crop) override;

private:
    RefCountImpl refCount;
    GraphicsSceneRenderer renderer;
    QThread renderThread;
    // Read by the media core's threads while the GUI thread configures.
    std::atomic<bool> configured{false};
    std::atomic<unsigned long> picturesRendered{0};
};

} // namespace Proc
} // namespace Zanvel
