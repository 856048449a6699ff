#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

// The warps built from a map: fish-eye and glass mosaic. Parameters come held to their ranges
// already.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// An inverse map: out(x, y) = in(map(x, y)), bilinear as sampleBilinear, built once per frame
// size and settings. Each place is kept held to the frame with its weights, so that drawing
// reads the four pixels around it without checks.
class WarpMap
{
public:
    // Fish-eye lens: `radius` the lens's radius in shares of the shorter side's half,
    // `exponent` the power of the distance inside it (above 1 magnifies the middle).
    void buildFishEye(int width, int height, double radius, double exponent);

    // Glass blocks of `tileWidth` x `tileHeight` pixels, each showing its piece of the picture
    // flipped about its middle by `curve` (-1 .. 1) along a direction turned by `angle` radians.
    void buildGlassTiles(int width, int height, double tileWidth, double tileHeight, double curve, double angle);

    // An empty map of the size; then `place` says where each output pixel reads, at
    // fixed-point coordinates (pixel centres at whole numbers, outside held to the edge).
    void start(int width, int height);
    void place(int x, int y, std::int32_t fx, std::int32_t fy);

    bool fits(int width, int height) const { return width == width_ && height == height_; }
    // Draws with the fastest code this processor runs, or with `code`; nothing where the input
    // is not of the map's size.
    void draw(PictureFrames const& frames, RowRange rows) const;
    void drawWith(VectorCode code, PictureFrames const& frames, RowRange rows) const;

private:
    std::int32_t const* placesOfRow(int y) const;

    int width_ = 0;
    int height_ = 0;
    // Per output pixel, rows packed: the left column and its weight towards the right one,
    // then the top row and its weight towards the one below, each as index << 9 | weight
    // (0 .. 256). Indices stop one short of the last column and row where the frame
    // has two, with the weight 256 on the last.
    std::vector<std::int32_t> places_;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
