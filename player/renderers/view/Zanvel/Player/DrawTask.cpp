/*
 * Draws one picture of a video window and shows it. Run draws into the back buffer through
 * drawView and then swaps; a subclass can call drawView and swap separately to draw early and show
 * later. drawView clears the whole view and, if there is a frame, drawFrame fills its rectangle
 * and blends the overlay on top. A current OpenGL context is needed throughout.
 */
#include "Zanvel/Player/DrawTask.h"

#include "Zanvel/Ogl/DataVideoOGL.h"
#include "Zanvel/Ogl/EnableState.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace Zanvel {
namespace Player {

DrawTask::DrawTask(QSurface* surface, Ogl::DataVideoOGL* frame, Ogl::DataVideoOGL* overlay,
                   IVideoRenderer::AlignmentFlag alignment, QSize view, QRect imageRect, Colour background)
    : IOglTask(1, nullptr), m_surface(surface), m_frame(frame), m_overlay(overlay), m_alignment(alignment), m_view(view),
      m_imageRect(imageRect), m_background(background)
{
}

// OpenGL's y runs upwards from the bottom edge, so y = 0 is the bottom and a top overlay 100 high
// in a view of 1080 starts at 980. Centring wins over an edge, bottom over top, and without flags
// the overlay sits at the lower left.
QPoint DrawTask::OverlayPosition(int alignment, QSize view, QSize overlay)
{
    int x = 0;
    if (alignment & IVideoRenderer::AlignHCenter)
        x = view.width() / 2 - overlay.width() / 2;
    else if (alignment & IVideoRenderer::AlignRight)
        x = view.width() - overlay.width();
    int y = 0;
    if (alignment & IVideoRenderer::AlignVCenter)
        y = view.height() / 2 - overlay.height() / 2;
    else if ((alignment & IVideoRenderer::AlignTop) && !(alignment & IVideoRenderer::AlignBottom))
        y = view.height() - overlay.height();
    return QPoint(x, y);
}

void DrawTask::Run(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders)
{
    drawView(capability, shaders);
    QOpenGLContext::currentContext()->swapBuffers(m_surface);
}

void DrawTask::swap()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // The context may have been on another surface since the draw.
    context->makeCurrent(m_surface);
    context->swapBuffers(m_surface);
}

void DrawTask::drawView(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    context->makeCurrent(m_surface);
    QOpenGLFunctions* gl = context->functions();
    if (capability >= Ogl::kOglShaders)
        gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    gl->glViewport(0, 0, m_view.width(), m_view.height());
    gl->glClearColor(m_background.red, m_background.green, m_background.blue, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (m_frame)
        drawFrame(capability, shaders);
}

void DrawTask::drawFrame(Ogl::OglCapability capability, Ogl::ShaderStorage const& shaders)
{
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glViewport(m_imageRect.x(), m_imageRect.y(), m_imageRect.width(), m_imageRect.height());
    {
        // glClear ignores the viewport; without the scissor it would wipe the background around
        // the image as well.
        Ogl::EnableState scissor(GL_SCISSOR_TEST);
        gl->glScissor(m_imageRect.x(), m_imageRect.y(), m_imageRect.width(), m_imageRect.height());
        // Without shaders the frame itself is not drawn, and a white rectangle takes its place.
        float const shade = capability >= Ogl::kOglShaders ? 0.0f : 1.0f;
        gl->glClearColor(shade, shade, shade, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    if (capability < Ogl::kOglShaders)
        return;
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_frame->FrameData().Draw(shaders.FrameQuad(), shaders);
    if (m_overlay)
    {
        Ogl::Frame const overlay = m_overlay->FrameData();
        // Placed against the whole view, not the image, and at its own pixel size, so it can lie
        // over the borders.
        QPoint const at = OverlayPosition(m_alignment, m_view, QSize(overlay.Width(), overlay.Height()));
        gl->glViewport(at.x(), at.y(), overlay.Width(), overlay.Height());
        overlay.Draw(shaders.FrameQuad(), shaders);
    }
    gl->glDisable(GL_BLEND);
}

} // namespace Player
} // namespace Zanvel
