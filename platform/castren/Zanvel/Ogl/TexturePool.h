#pragma once

#include <cstddef>
#include <vector>

namespace Zanvel {
namespace Ogl {

// Textures of frames that are gone, kept for frames of their size: filling a texture again
// costs a copy, making one costs the driver a fresh allocation. The OpenGL manager owns the one
// pool, which lives as long as the manager; it is used on the manager's thread only.
class TexturePool
{
public:
    // A kept texture of the size, taken out of the pool; 0 when there is none.
    unsigned int Take(unsigned width, unsigned height);
    // Keeps the texture; false when the pool is full and the caller deletes it.
    bool Keep(unsigned int texture, unsigned width, unsigned height);
    // Any kept texture, taken out of the pool; 0 when the pool is empty.
    unsigned int TakeAny();
    std::size_t Size() const { return m_textures.size(); }

private:
    struct Kept
    {
        unsigned int id;
        unsigned width;
        unsigned height;
    };

    std::vector<Kept> m_textures;
};

} // namespace Ogl
} // namespace Zanvel
