#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

// The picture-effect kernels that look at a pixel's neighbourhood or at a region of the frame:
// erosion and dilation, edges, and what mixes a blurred picture in (sharpening, tilt-shift,
// censor mask).
// Parameters come held to their ranges already.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// Each channel's darkest (erode) or brightest (`dilate`) value over the square of `radius`
// pixels on each side (0 copies), held to the edge.
void drawMorphology(PictureFrames const& frames, RowRange rows, int radius, bool dilate);

// Edges of the luma, white on black, mixed over the picture by `blend` (0 .. 1): Sobel, or with
// `laplace` the four-neighbour Laplacian; `sensitivity` (0 .. 10) scales the edge strength.
// Every code draws the plain code's bytes.
void drawEdges(PictureFrames const& frames, RowRange rows, bool laplace, double blend, double sensitivity);
void drawEdgesWith(VectorCode code, PictureFrames const& frames, RowRange rows, bool laplace, double blend,
                   double sensitivity);

// The picture sharpened by `amount` (0 .. 5) times the difference of its luma from the luma of
// `blurred`, added to every colour channel. The plain code is the reference of the vector
// code, equal to the byte.
void drawUnsharp(PictureFrames const& frames, RowRange rows, FrameView const& blurred, double amount);
void drawUnsharpPlain(PictureFrames const& frames, RowRange rows, FrameView const& blurred, double amount);

// Sharp between two lines a * x + b * y + c = 0 (x, y frame fractions; in either order): the
// picture is sharp where the two lines' values have opposite signs, and turns into `blurred`
// over `softness` (frame fractions) beyond the nearer line.
struct TiltShiftBand
{
    double upper[3] = {0.0, 1.0, 0.1};
    double lower[3] = {0.0, 1.0, 0.9};
    double softness = 0.2;
};
void drawTiltShift(PictureFrames const& frames, RowRange rows, FrameView const& blurred, TiltShiftBand const& band);

// A censored rectangle or ellipse (frame fractions): inside (or outside when inverted) the
// picture is covered by `fill` (the blurred picture or a plain colour) at `opacity`; a border
// of `borderColour`, `borderPixels` thick, runs along the shape's edge when `borderPixels` > 0.
struct CensorShape
{
    double left = 0.25, top = 0.25, right = 0.75, bottom = 0.75;
    bool round = false;
    bool inverted = false;
    double opacity = 0.9;
    int borderPixels = 0;
    std::uint8_t borderColour[4] = {255, 255, 255, 255};
    // Used when `blurred` has no pixels.
    std::uint8_t matteColour[4] = {0, 0, 0, 255};
};
void drawCensor(PictureFrames const& frames, RowRange rows, FrameView const& blurred, CensorShape const& shape);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
