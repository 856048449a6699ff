#pragma once

#include "Zanvel/Ogl/ShaderStorage.h"

namespace Zanvel {
namespace Ogl {

// A frame's texture on the manager's context.
class Frame
{
public:
    Frame() = default;
    Frame(unsigned int texture, int width, int height) : m_texture(texture), m_width(width), m_height(height) {}

    unsigned int Texture() const { return m_texture; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Draws the texture over the viewport; on the manager's thread.
    void Draw(Mesh mesh, ShaderStorage const& shaders) const;

private:
    unsigned int m_texture = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace Ogl
} // namespace Zanvel
