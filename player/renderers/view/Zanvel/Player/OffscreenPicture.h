#pragma once

#include <QSize>

#include <cstdint>

namespace Zanvel {
namespace Player {

// A picture of a view's size kept off screen in the OpenGL manager's context: a frame is drawn
// into it ahead of its time and copied into the window when it is due. On the manager's thread
// only, which owns every field.
class OffscreenPicture
{
public:
    // Binds the picture for drawing at `view` size, made or resized as needed, and forgets what
    // it held; false when the context cannot copy between framebuffers.
    bool bindForDrawing(QSize view);
    // What was drawn since the last bind: `drawing` names it.
    void setDrawn(std::uint64_t drawing) { m_drawn = drawing; }
    // Whether it holds the drawing named so, at `view` size.
    bool holds(std::uint64_t drawing, QSize view) const;
    // Copies the picture into the framebuffer `target`, which is of the picture's size.
    void copyInto(unsigned int target) const;
    // Frees the framebuffer and its texture.
    void release();

private:
    unsigned int m_framebuffer = 0;
    unsigned int m_texture = 0;
    QSize m_size;
    // 0 for nothing.
    std::uint64_t m_drawn = 0;
};

} // namespace Player
} // namespace Zanvel
