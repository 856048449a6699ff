/*
 * Builds the program and vertex buffer that draw a textured quad, and binds or releases them
 * around a draw. A failed build leaves the program null, which IsValid reports; callers must check
 * that before binding, because BindFrameProgram uses the program untested. An OpenGL context must
 * be current throughout.
 */
#include "Zanvel/Ogl/ShaderStorage.h"

#include <glog/logging.h>

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>

namespace Zanvel {
namespace Ogl {

namespace {

// The attribute names here are looked up as strings in BindFrameProgram, so both must change
// together.
char const* const kFrameVertexShader = R"(
attribute vec2 position;
attribute vec2 texturePosition;
varying vec2 textureAt;
void main()
{
    textureAt = texturePosition;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

char const* const kFrameFragmentShader = R"(
uniform sampler2D frame;
varying vec2 textureAt;
void main()
{
    gl_FragColor = texture2D(frame, textureAt);
}
)";

// x, y, then the texture's s, t: the frame's first line is at the quad's top.
float const kQuadVertices[] = {
    -1.f, -1.f, 0.f, 1.f, 1.f, -1.f, 1.f, 1.f, -1.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f, 0.f,
};

} // namespace

ShaderStorage::ShaderStorage() : m_frameProgram(new QOpenGLShaderProgram()), m_quad(new QOpenGLBuffer())
{
    bool const built = m_frameProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kFrameVertexShader) &&
                       m_frameProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kFrameFragmentShader) &&
                       m_frameProgram->link();
    // Dropping the program is what marks the storage invalid; the vertex buffer is then never
    // created.
    if (!built)
    {
        LOG(ERROR) << "The frame shader does not build: " << m_frameProgram->log().toStdString();
        m_frameProgram.reset();
        return;
    }
    m_quad->create();
    m_quad->bind();
    m_quad->allocate(kQuadVertices, sizeof(kQuadVertices));
    m_quad->release();
}

ShaderStorage::~ShaderStorage() = default;

bool ShaderStorage::IsValid() const
{
    return m_frameProgram != nullptr;
}

QOpenGLShaderProgram& ShaderStorage::BindFrameProgram() const
{
    m_frameProgram->bind();
    m_quad->bind();
    // Each vertex is four floats, 16 bytes: the position at byte 0 and the texture position at
    // byte 8.
    int const stride = 4 * sizeof(float);
    m_frameProgram->enableAttributeArray("position");
    m_frameProgram->setAttributeBuffer("position", GL_FLOAT, 0, 2, stride);
    m_frameProgram->enableAttributeArray("texturePosition");
    m_frameProgram->setAttributeBuffer("texturePosition", GL_FLOAT, 2 * sizeof(float), 2, stride);
    // The value is a texture unit, not a texture name; the caller binds its texture to unit 0.
    m_frameProgram->setUniformValue("frame", 0);
    return *m_frameProgram;
}

// Call it after the draw, or the enabled arrays and bound buffer leak into later tasks on the same
// context.
void ShaderStorage::ReleaseFrameProgram() const
{
    m_frameProgram->disableAttributeArray("position");
    m_frameProgram->disableAttributeArray("texturePosition");
    m_quad->release();
    m_frameProgram->release();
}

} // namespace Ogl
} // namespace Zanvel
