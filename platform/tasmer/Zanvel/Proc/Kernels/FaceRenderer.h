#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"

#include <array>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {

struct ScreenPoint
{
    double x;
    double y;
};

// A point in space: x and y as on the screen, z away from the viewer (0 in the screen plane).
struct SpacePoint
{
    double x;
    double y;
    double z;
};

// A flat face showing the part [left, right) x [top, bottom) of a picture, in pixels, with
// its corners on the screen in the order top left, top right, bottom right, bottom left of
// that part; `shade` darkens it (kWeightOne leaves it as it is).
struct Face
{
    FrameView const* picture = nullptr;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    std::array<ScreenPoint, 4> corners{};
    int shade = 256;
};

// Where a point in space lands on a screen of the frames' size, seen from in front of the
// screen's middle at a distance of twice its width: points in the screen plane stay put.
ScreenPoint project(SpacePoint point, int width, int height);

// Fills the rows with a picture, or with opaque black for a null picture.
void fillBackground(TransitionFrames const& frames, RowRange rows, FrameView const* picture);

// Draws a face over the rows. A face seen from behind (its corners turn the other way round)
// or flat on the screen is not drawn.
void drawFace(TransitionFrames const& frames, RowRange rows, Face const& face);

// Fills the rows with a picture, or with opaque black for a null picture, where none of the
// faces covers them, and draws the faces over it in order: the same as fillBackground and a
// drawFace for each, without filling what the faces cover.
void drawFacesOver(TransitionFrames const& frames, RowRange rows, FrameView const* background,
                   std::vector<Face> const& faces);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
