#include "Zanvel/ClientAPI/Orientation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace Zanvel {
namespace ClientAPI {

namespace {

// A display matrix maps a stored pixel (u, v) to the shown one (a u + c v, b u + d v), y down.
// Each orientation is the matrix with those terms in {-1, 0, 1}.
struct OrientationEntry
{
    Orientation orientation;
    int a, b, c, d;
    char const* filters;
};

OrientationEntry const orientations[] = {
    {Orientation::Upright, 1, 0, 0, 1, ""},
    {Orientation::HalfTurn, -1, 0, 0, -1, "hflip,vflip"},
    {Orientation::MirroredLeftRight, -1, 0, 0, 1, "hflip"},
    {Orientation::MirroredTopBottom, 1, 0, 0, -1, "vflip"},
    {Orientation::Clockwise, 0, 1, -1, 0, "transpose=clock"},
    {Orientation::Counterclockwise, 0, -1, 1, 0, "transpose=cclock"},
    {Orientation::Transposed, 0, 1, 1, 0, "transpose=cclock_flip"},
    {Orientation::AntiTransposed, 0, -1, -1, 0, "transpose=clock_flip"},
};

int signOf(long long value)
{
    return value < 0 ? -1 : 1;
}

// The nine terms of a display matrix in side data, or null when there are fewer.
std::int32_t const* matrixIn(std::uint8_t const* data, std::size_t size)
{
    return data && size >= 9 * sizeof(std::int32_t) ? reinterpret_cast<std::int32_t const*>(data) : nullptr;
}

OrientationEntry const& entryOf(Orientation orientation)
{
    return *std::find_if(std::begin(orientations), std::end(orientations),
                         [orientation](OrientationEntry const& entry) { return entry.orientation == orientation; });
}

} // namespace

Orientation OrientationOfMatrix(std::int32_t const* matrix)
{
    if (!matrix)
        return Orientation::Upright;
    // Terms 0, 1, 3 and 4 are a, b, c and d in 16.16 fixed point. The larger pair decides
    // whether the sides are exchanged; turns between quarters go to the nearest.
    long long const a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    bool const keepsSides = std::llabs(a) + std::llabs(d) >= std::llabs(b) + std::llabs(c);
    int const wanted[4] = {keepsSides ? signOf(a) : 0, keepsSides ? 0 : signOf(b), keepsSides ? 0 : signOf(c),
                           keepsSides ? signOf(d) : 0};
    auto const found =
        std::find_if(std::begin(orientations), std::end(orientations), [&wanted](OrientationEntry const& entry) {
            return entry.a == wanted[0] && entry.b == wanted[1] && entry.c == wanted[2] && entry.d == wanted[3];
        });
    return found->orientation;
}

Orientation OrientationOf(AVStream const& stream)
{
    std::size_t size = 0;
    std::uint8_t const* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return OrientationOfMatrix(matrixIn(data, size));
}

Orientation OrientationOf(AVFrame const& frame)
{
    AVFrameSideData const* data = av_frame_get_side_data(&frame, AV_FRAME_DATA_DISPLAYMATRIX);
    return OrientationOfMatrix(data ? matrixIn(data->data, data->size) : nullptr);
}

bool SwapsSides(Orientation orientation)
{
    return entryOf(orientation).a == 0;
}

char const* UprightFilters(Orientation orientation)
{
    return entryOf(orientation).filters;
}

} // namespace ClientAPI
} // namespace Zanvel
