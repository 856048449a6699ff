#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

// The artistic picture-effect kernels: the colour mixes, diffusion, the film strip, brush
// strokes and the oil paint (the warps built from a map are in WarpMap.h). Parameters come
// held to their ranges already.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// The colour mixes' plain code is the reference of their vector code, equal to the byte.
struct MixColour
{
    std::uint8_t red = 0, green = 0, blue = 0;
};

// The picture with its red and blue swapped, tinted a quarter of the way towards `colour`
// scaled by each pixel's luma.
void drawColourExchange(PictureFrames const& frames, RowRange rows, MixColour colour);
void drawColourExchangePlain(PictureFrames const& frames, RowRange rows, MixColour colour);

// The picture in grey, except what lies near `keep` (within a third of the colour cube's
// diagonal), which keeps its colours; the grey is tinted by `tint` added at a quarter.
void drawColourDistinguish(PictureFrames const& frames, RowRange rows, MixColour keep, MixColour tint);
void drawColourDistinguishPlain(PictureFrames const& frames, RowRange rows, MixColour keep, MixColour tint);

// Pixels whose luma lies above `threshold` (0 .. 1) become the field colour; the others keep
// their colour with the contrast raised by `contrast` (0 .. 1, 0 unchanged, 1 doubled).
void drawColourField(PictureFrames const& frames, RowRange rows, double threshold, double contrast, MixColour field);
void drawColourFieldPlain(PictureFrames const& frames, RowRange rows, double threshold, double contrast, MixColour field);

// Each pixel, with `probability` (0 .. 1), takes the pixel up to `distance` pixels away in
// both directions; which pixels move where is fixed per position.
void drawDiffuse(PictureFrames const& frames, RowRange rows, int distance, double probability);

// A film strip over the picture: dark bands `bandShare` (0 .. 0.25) of the shorter side thick
// along the top and bottom, or with `vertical` down the left and right, with sprocket holes
// that move on by one hole and gap every eighth of a second.
void drawFilmStrip(PictureFrames const& frames, RowRange rows, bool vertical, double bandShare);

// Brush strokes: each pixel the average of five points along a stroke of `length` pixels
// turned by `angle` radians, the stroke moved per position by up to `roughness` pixels; with
// `posterised` the colours then fall onto six levels a channel, like dabs of paint.
struct BrushStrokes
{
    double angle = 0.0;
    int length = 1;
    int roughness = 0;
    bool posterised = false;
};
// The plain code is the reference of the vector code, equal to the byte.
void drawBrushStrokes(PictureFrames const& frames, RowRange rows, BrushStrokes const& brush);
void drawBrushStrokesPlain(PictureFrames const& frames, RowRange rows, BrushStrokes const& brush);

// The oil paint (a Kuwahara filter): each pixel takes the mean colour of the one of its four
// quadrants of `radius` (1 .. kOilPaintMaxRadius) pixels whose luma varies least, the quadrants
// cut to the frame. Running sums make the cost of a pixel the same for every radius. The plain
// code is the reference of the vector code, equal to the byte.
int constexpr kOilPaintMaxRadius = 40;
void drawOilPaint(PictureFrames const& frames, RowRange rows, int radius);
void drawOilPaintPlain(PictureFrames const& frames, RowRange rows, int radius);
// The same drawn with `code`, or with the plain code where the processor does not run it.
void drawOilPaintWith(VectorCode code, PictureFrames const& frames, RowRange rows, int radius);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
