/*
 * Hands out kept texture names by exact width and height; taking one removes its entry, so a name
 * goes to one caller until it is kept again.
 */
#include "Zanvel/Ogl/TexturePool.h"

#include <algorithm>

namespace Zanvel {
namespace Ogl {

namespace {

std::size_t constexpr kPooledTextures = 24;

} // namespace

unsigned int TexturePool::Take(unsigned width, unsigned height)
{
    auto const kept = std::find_if(m_textures.begin(), m_textures.end(),
                                   [&](Kept const& texture) { return texture.width == width && texture.height == height; });
    if (kept == m_textures.end())
        return 0;
    unsigned int const id = kept->id;
    m_textures.erase(kept);
    return id;
}

unsigned int TexturePool::TakeAny()
{
    if (m_textures.empty())
        return 0;
    unsigned int const id = m_textures.back().id;
    m_textures.pop_back();
    return id;
}

bool TexturePool::Keep(unsigned int texture, unsigned width, unsigned height)
{
    // A full pool refuses instead of evicting: with 24 textures kept, the 25th stays with the
    // caller.
    if (m_textures.size() >= kPooledTextures)
        return false;
    m_textures.push_back({texture, width, height});
    return true;
}

} // namespace Ogl
} // namespace Zanvel
