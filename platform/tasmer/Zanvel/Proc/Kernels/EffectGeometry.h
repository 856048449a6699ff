#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

// The picture-effect kernels that move pixels: mirror, mosaic, the affine warp of the camera
// shake, twirl and vertigo. Parameters come held to their ranges already.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// Mirrors one half onto the other: 0 off, 1 the first half (left, top) onto the second, 2 the
// second onto the first.
void drawMirror(PictureFrames const& frames, RowRange rows, int vertical, int horizontal);

// Cells of one colour, `across` x `down` (1 .. the frame's size): the cell's average, or with
// `interpolated` a blend between the averages of the neighbouring cells.
class MosaicCells
{
public:
    // Averages the cells of the whole frame; call before drawing rows.
    void measure(FrameView const& in, int across, int down);
    void draw(PictureFrames const& frames, RowRange rows, bool interpolated) const;

private:
    int across_ = 1;
    int down_ = 1;
    // BGRA averages, `across_` a row.
    std::uint8_t const* averageAt(int column, int row) const;
    std::vector<std::uint8_t> averages_;
};

// Samples `count` pixels at the fixed-point places (xs, ys) into `out`, bilinear with each
// mix rounded down, held to the edge: the sampling of the affine warp and the twirl. The plain
// code is the reference of the vector code, equal to the byte.
void sampleGeometryRow(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, std::uint8_t* out);
void sampleGeometryRowPlain(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count,
                            std::uint8_t* out);

// out(x, y) = in(a * x + b * y + c, d * x + e * y + f), bilinear, held to the edge.
struct AffineMap
{
    double a = 1.0, b = 0.0, c = 0.0;
    double d = 0.0, e = 1.0, f = 0.0;
};
void drawAffine(PictureFrames const& frames, RowRange rows, AffineMap const& map);

// The picture turned by `turns` about its centre and twirled by `twirl` turns more at the
// centre than at the edge, drawn with the fastest code this processor runs, or with `code`.
void drawTwirl(PictureFrames const& frames, RowRange rows, double turns, double twirl);
void drawTwirlWith(VectorCode code, PictureFrames const& frames, RowRange rows, double turns, double twirl);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
