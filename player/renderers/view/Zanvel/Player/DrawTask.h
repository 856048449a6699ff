#pragma once

#include "Zanvel/Ogl/IOglTask.h"
#include "Zanvel/Player/IVideoRenderer.h"

#include <QRect>
#include <QSize>

class QSurface;

namespace Zanvel {
namespace Ogl {
class DataVideoOGL;
}

namespace Player {

// One redraw of a video window on the OpenGL manager's thread: the background, the frame in
// its image rectangle and the overlay. The frames stay referenced by the window until it has
// completed.
class DrawTask : public Ogl::IOglTask
{
public:
    struct Colour
    {
        float red = 0.f;
        float green = 0.f;
        float blue = 0.f;
    };

    DrawTask(QSurface* surface, Ogl::DataVideoOGL* frame, Ogl::DataVideoOGL* overlay, IVideoRenderer::AlignmentFlag alignment,
             QSize view, QRect imageRect, Colour background);

    void Run(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders) override;

    // Where an overlay of `overlay` size goes in a `view`, in OpenGL window coordinates.
    static QPoint OverlayPosition(int alignment, QSize view, QSize overlay);

protected:
    // The whole draw into the surface's back buffer, which Run then shows.
    void drawView(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders);
    // Shows what the surface's back buffer holds.
    void swap();

private:
    void drawFrame(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders);

    QSurface* const m_surface;
    Ogl::DataVideoOGL* const m_frame;
    Ogl::DataVideoOGL* const m_overlay;
    IVideoRenderer::AlignmentFlag const m_alignment;
    QSize const m_view;
    QRect const m_imageRect;
    Colour const m_background;
};

} // namespace Player
} // namespace Zanvel
