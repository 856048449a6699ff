#pragma once

#include <memory>

class QOpenGLShaderProgram;
class QOpenGLBuffer;

namespace Zanvel {
namespace Ogl {

// The meshes a frame can be drawn with.
enum class Mesh
{
    // Two triangles covering the viewport, the frame's first line at the top.
    FrameQuad,
};

// The shader programs of the OpenGL manager's context, made on its thread.
class ShaderStorage
{
public:
    ShaderStorage();
    ~ShaderStorage();

    bool IsValid() const;
    Mesh FrameQuad() const { return Mesh::FrameQuad; }
    // Binds the textured-quad program and its vertices; the caller draws and releases.
    QOpenGLShaderProgram& BindFrameProgram() const;
    void ReleaseFrameProgram() const;

private:
    std::unique_ptr<QOpenGLShaderProgram> m_frameProgram;
    std::unique_ptr<QOpenGLBuffer> m_quad;
};

} // namespace Ogl
} // namespace Zanvel
