/*
 * Keeps a drawn picture in a texture behind a framebuffer until it is copied to a target. The
 * order is bindForDrawing, the draw, setDrawn with its number, then holds to check before
 * copyInto. The calls that reach OpenGL need the context that owns these objects to be current.
 */
#include "Zanvel/Player/OffscreenPicture.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

namespace Zanvel {
namespace Player {

bool OffscreenPicture::bindForDrawing(QSize view)
{
    m_drawn = 0;
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
    if (m_framebuffer == 0)
    {
        gl->glGenFramebuffers(1, &m_framebuffer);
        gl->glGenTextures(1, &m_texture);
    }
    // Storage is made anew only when the size changes; otherwise the texture is reused.
    if (m_size != view)
    {
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        // The default minifying filter needs mipmaps, which this texture does not have.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, view.width(), view.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        m_size = view;
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return true;
    // Resets everything, so the next call starts from new objects.
    release();
    return false;
}

bool OffscreenPicture::holds(std::uint64_t drawing, QSize view) const
{
    // Zero is ruled out first, as it would equal m_drawn when nothing is held.
    return drawing != 0 && m_drawn == drawing && m_size == view && m_framebuffer != 0;
}

void OffscreenPicture::copyInto(unsigned int target) const
{
    QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    gl->glBlitFramebuffer(0, 0, m_size.width(), m_size.height(), 0, 0, m_size.width(), m_size.height(), GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    // Leaves the target bound for reading as well as drawing.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void OffscreenPicture::release()
{
    if (m_framebuffer != 0)
    {
        QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &m_framebuffer);
        gl->glDeleteTextures(1, &m_texture);
    }
    m_framebuffer = 0;
    m_texture = 0;
    // An invalid size matches no real view, which forces new storage on the next bind.
    m_size = QSize();
    m_drawn = 0;
}

} // namespace Player
} // namespace Zanvel
