#include "Zanvel/Proc/Kernels/FaceRenderer.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// Faces smaller than this on the screen, in square pixels, are not drawn.
double constexpr kSmallestArea = 0.5;

// A 3x3 projective map, row by row.
using Matrix = std::array<double, 9>;

double signedArea(std::array<ScreenPoint, 4> const& corners)
{
    double area = 0.0;
    for (std::size_t index = 0; index < corners.size(); ++index) {
        ScreenPoint const& a = corners[index];
        ScreenPoint const& b = corners[(index + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0;
}

// The map of the unit square onto the quadrilateral: (0,0), (1,0), (1,1), (0,1) go to the
// corners in order.
Matrix squareToQuad(std::array<ScreenPoint, 4> const& p)
{
    double const sx = p[0].x - p[1].x + p[2].x - p[3].x;
    double const sy = p[0].y - p[1].y + p[2].y - p[3].y;
    double g = 0.0;
    double h = 0.0;
    if (sx != 0.0 || sy != 0.0) {
        double const dx1 = p[1].x - p[2].x;
        double const dx2 = p[3].x - p[2].x;
        double const dy1 = p[1].y - p[2].y;
        double const dy2 = p[3].y - p[2].y;
        double const denominator = dx1 * dy2 - dx2 * dy1;
        if (denominator != 0.0) {
            g = (sx * dy2 - dx2 * sy) / denominator;
            h = (dx1 * sy - sx * dy1) / denominator;
        }
    }
    return Matrix{p[1].x - p[0].x + g * p[1].x, p[3].x - p[0].x + h * p[3].x, p[0].x,
                  p[1].y - p[0].y + g * p[1].y, p[3].y - p[0].y + h * p[3].y, p[0].y,
                  g, h, 1.0};
}

bool invert(Matrix const& m, Matrix& inverse)
{
    double const a = m[4] * m[8] - m[5] * m[7];
    double const b = m[5] * m[6] - m[3] * m[8];
    double const c = m[3] * m[7] - m[4] * m[6];
    double const determinant = m[0] * a + m[1] * b + m[2] * c;
    if (std::abs(determinant) < 1e-12)
        return false;
    double const scale = 1.0 / determinant;
    inverse = Matrix{a * scale, (m[2] * m[7] - m[1] * m[8]) * scale, (m[1] * m[5] - m[2] * m[4]) * scale,
                     b * scale, (m[0] * m[8] - m[2] * m[6]) * scale, (m[2] * m[3] - m[0] * m[5]) * scale,
                     c * scale, (m[1] * m[6] - m[0] * m[7]) * scale, (m[0] * m[4] - m[1] * m[3]) * scale};
    return true;
}

// The picture sampled at a place and darkened by `shade` (kWeightOne leaves it; alpha stays).
[[gnu::always_inline]] inline void sampleShaded(FrameView const& picture, std::int32_t fx, std::int32_t fy, int shade,
                                                std::uint8_t* pixel)
{
#if defined(__SSE2__)
    // The SSE2 sampler gives the plain one's bytes; the shade multiplies 16-bit products that
    // stay below 2^16, alpha by kWeightOne, which leaves it as it is.
    __m128i const channels = sampleBilinearSse2(picture, fx, fy);
    __m128i const shades = _mm_set_epi32(kWeightOne, shade, shade, shade);
    __m128i const shaded =
        _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(channels, shades), _mm_set1_epi32(kWeightOne / 2)), kWeightShift);
    storePixelSse2(shaded, pixel);
#else
    sampleBilinear(picture, fx, fy, pixel);
    if (shade < kWeightOne) {
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * shade + kWeightOne / 2) >> kWeightShift);
    }
#endif
}

// Whether the corners make a convex quadrilateral, turning one way round.
bool isConvexQuad(std::array<ScreenPoint, 4> const& corners)
{
    int positive = 0;
    int negative = 0;
    for (std::size_t index = 0; index < corners.size(); ++index) {
        ScreenPoint const& a = corners[index];
        ScreenPoint const& b = corners[(index + 1) % corners.size()];
        ScreenPoint const& c = corners[(index + 2) % corners.size()];
        double const turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        positive += turn > 0.0 ? 1 : 0;
        negative += turn < 0.0 ? 1 : 0;
    }
    return positive == 0 || negative == 0;
}

// The columns that the quadrilateral may cover on the band of rows from `top` to `bottom`: the
// sides clipped to the band give its left and right ends. Empty (begin > end) when it misses.
void quadBandColumns(std::array<ScreenPoint, 4> const& corners, double top, double bottom, double& begin, double& end)
{
    begin = 1e300;
    end = -1e300;
    auto const extend = [&](double x) {
        begin = std::min(begin, x);
        end = std::max(end, x);
    };
    for (std::size_t index = 0; index < corners.size(); ++index) {
        ScreenPoint const& a = corners[index];
        ScreenPoint const& b = corners[(index + 1) % corners.size()];
        double const low = std::max(std::min(a.y, b.y), top);
        double const high = std::min(std::max(a.y, b.y), bottom);
        if (low > high)
            continue;
        if (a.y == b.y) {
            extend(a.x);
            extend(b.x);
            continue;
        }
        for (double const y : {low, high})
            extend(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
    }
}

} // namespace

ScreenPoint project(SpacePoint point, int width, int height)
{
    double const distance = 2.0 * std::max(width, 1);
    double const cx = width / 2.0;
    double const cy = height / 2.0;
    // Points behind the viewer are held just in front of it.
    double const depth = std::max(distance + point.z, distance * 0.05);
    double const factor = distance / depth;
    return ScreenPoint{cx + (point.x - cx) * factor, cy + (point.y - cy) * factor};
}

void fillBackground(TransitionFrames const& frames, RowRange rows, FrameView const* picture)
{
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* out = frames.out.row(y);
        if (picture != nullptr) {
            copyRow(picture->row(y), out, frames.out.width);
            continue;
        }
        for (int x = 0; x < frames.out.width; ++x) {
            std::uint8_t* pixel = out + x * kBytesPerPixel;
            pixel[0] = pixel[1] = pixel[2] = 0;
            pixel[3] = 255;
        }
    }
}

void drawFace(TransitionFrames const& frames, RowRange rows, Face const& face)
{
    if (face.picture == nullptr || !(signedArea(face.corners) > kSmallestArea))
        return;
    Matrix inverse{};
    if (!invert(squareToQuad(face.corners), inverse))
        return;
    double minX = face.corners[0].x;
    double maxX = minX;
    double minY = face.corners[0].y;
    double maxY = minY;
    for (ScreenPoint const& corner : face.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    int const firstX = std::max(0, static_cast<int>(std::floor(std::max(minX, -1.0))));
    int const lastX = std::min(frames.out.width, static_cast<int>(std::ceil(std::min(maxX, 1e6))) + 1);
    int const firstY = std::max(rows.begin, static_cast<int>(std::floor(std::max(minY, -1.0))));
    int const lastY = std::min(rows.end, static_cast<int>(std::ceil(std::min(maxY, 1e6))) + 1);
    double const spanX = face.right - face.left;
    double const spanY = face.bottom - face.top;
    int const shade = std::clamp(face.shade, 0, kWeightOne);
    // A convex face covers one run of columns per row: only that run, with a margin of a row and
    // a column either way, is tested pixel by pixel.
    bool const convex = isConvexQuad(face.corners);
    for (int y = firstY; y < lastY; ++y) {
        double const sy = y + 0.5;
        int rowFirstX = firstX;
        int rowLastX = lastX;
        if (convex) {
            double begin = 0.0;
            double end = 0.0;
            quadBandColumns(face.corners, sy - 1.0, sy + 1.0, begin, end);
            if (!(begin <= end))
                continue;
            rowFirstX = std::max(firstX, static_cast<int>(std::floor(std::max(begin, -2.0))) - 1);
            rowLastX = std::min(lastX, static_cast<int>(std::ceil(std::min(end, 1e6))) + 2);
        }
        // The parts of the map that one row shares, summed in the order of the full sums.
        double const wRow = inverse[7] * sy;
        double const uRow = inverse[1] * sy;
        double const vRow = inverse[4] * sy;
        std::uint8_t* out = frames.out.row(y);
        for (int x = rowFirstX; x < rowLastX; ++x) {
            double const sx = x + 0.5;
            double const w = inverse[6] * sx + wRow + inverse[8];
            if (!(w > 0.0))
                continue;
            double const u = (inverse[0] * sx + uRow + inverse[2]) / w;
            double const v = (inverse[3] * sx + vRow + inverse[5]) / w;
            if (!(u >= 0.0 && u < 1.0 && v >= 0.0 && v < 1.0))
                continue;
            sampleShaded(*face.picture, toFixed(face.left + u * spanX - 0.5), toFixed(face.top + v * spanY - 0.5), shade,
                         out + x * kBytesPerPixel);
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
