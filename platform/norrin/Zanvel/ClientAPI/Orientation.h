#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Zanvel {
namespace ClientAPI {

// How stored pixels are turned to be shown upright: the eight ways a picture can lie, which
// phones and cameras record as a display matrix (video) or an EXIF orientation (photos).
enum class Orientation
{
    Upright,
    HalfTurn,
    MirroredLeftRight,
    MirroredTopBottom,
    Clockwise,        // shown turned a quarter clockwise
    Counterclockwise, // shown turned a quarter counterclockwise
    Transposed,       // mirrored across the diagonal from top left to bottom right
    AntiTransposed,   // mirrored across the other diagonal
};

// The orientation nearest to a display matrix in FFmpeg's layout; upright for null.
Orientation OrientationOfMatrix(std::int32_t const* matrix);

// The display matrix of a video stream.
Orientation OrientationOf(AVStream const& stream);

// The orientation a decoder found in a picture (a JPEG's EXIF tag).
Orientation OrientationOf(AVFrame const& frame);

// Whether showing upright exchanges width and height.
bool SwapsSides(Orientation orientation);

// FFmpeg's filters that turn pixels stored so into upright ones; empty for Upright.
char const* UprightFilters(Orientation orientation);

} // namespace ClientAPI
} // namespace Zanvel
