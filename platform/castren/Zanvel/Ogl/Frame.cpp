/*
 * Draws a texture as a four-vertex strip with the shared frame program, and draws nothing without
 * a texture or a working program.
 */
#include "Zanvel/Ogl/Frame.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace Zanvel {
namespace Ogl {

void Frame::Draw(Mesh, ShaderStorage const& shaders) const
{
    if (m_texture == 0 || !shaders.IsValid())
        return;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // The program's sampler is set to unit 0.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    shaders.BindFrameProgram();
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    shaders.ReleaseFrameProgram();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Ogl
} // namespace Zanvel
