#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"

#include <cstdint>
#include <vector>

// The picture-effect kernels that change each pixel by its own value: negative, opacity,
// chroma key, stripes, noise, pop art. Parameters come held to their ranges already.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// Alpha scaled by `opacity` (0 .. 1).
void drawOpacity(PictureFrames const& frames, RowRange rows, double opacity);

struct ChromaKeyParameters
{
    std::uint8_t red = 0;
    std::uint8_t green = 200;
    std::uint8_t blue = 0;
    // Degrees of hue on either side of the key's hue that become transparent, 0 .. 180.
    int hueTolerance = 80;
    // 0 .. 1: how much of the tolerance's edge fades instead of cutting.
    double softness = 0.0;
};

// Pixels whose hue lies near the key's, and that are coloured enough, become transparent. The
// share of alpha each colour keeps is looked up in a table of 64 levels a channel, made once.
class ChromaKeyTable
{
public:
    explicit ChromaKeyTable(ChromaKeyParameters const& key);
    void draw(PictureFrames const& frames, RowRange rows) const;

private:
    static int constexpr kLevels = 64;
    // 0 (transparent) .. 255 (kept), by blue, green and red level.
    std::vector<std::uint8_t> kept_;
};

// `count` dark bands across the frame's height (1 or more), `depth` 0 .. 1 how dark at their
// middle.
void drawStripes(PictureFrames const& frames, RowRange rows, int count, double depth);

// Noise of strength `level` (0 .. 1), one value for all channels or one per channel; the
// pattern is a function of the pixel and of `seconds`. The plain code is the reference of the
// vector code, equal to the byte.
void drawNoise(PictureFrames const& frames, RowRange rows, double level, bool colourful);
void drawNoisePlain(PictureFrames const& frames, RowRange rows, double level, bool colourful);

struct PopArtParameters
{
    int tiles = 1;    // a row and a column, 1 .. 8
    int levels = 1;   // posterised levels per tile, 1 .. 16
    double saturation = 0.0;
    double hue = 0.0; // step of the hue between tiles, in turns
    double offset = 0.0; // hue of the first tile, in turns
};

// The picture shrunk into tiles, each posterised and coloured by a hue of its own.
void drawPopArt(PictureFrames const& frames, RowRange rows, PopArtParameters const& art);

// Each colour channel looked up in its table, then the colour taken through `matrix` (rows
// blue, green, red out; columns blue, green, red in; 4096 is one); alpha stays.
void drawLookUpMatrix(PictureFrames const& frames, RowRange rows, std::uint8_t const (&tables)[3][256],
                      int const (&matrix)[3][3]);

// Each colour taken through `matrix` (rows blue, green, red out; columns blue, green, red in;
// 4096 is one, each entry within -4 .. 4 ones), rounded and held to bytes; alpha stays. The plain
// code is the reference of the vector code, equal to the byte.
void drawChannelMatrix(PictureFrames const& frames, RowRange rows, int const (&matrix)[3][3]);
void drawChannelMatrixPlain(PictureFrames const& frames, RowRange rows, int const (&matrix)[3][3]);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
