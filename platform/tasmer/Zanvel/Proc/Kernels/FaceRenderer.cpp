#include "Zanvel/Proc/Kernels/FaceRenderer.h"

#include "Zanvel/Proc/Kernels/FaceSampler.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// A row is drawn in stretches of this many pixels, whose places are worked out before they are
// sampled.
int constexpr kStretch = 256;

// The picture's place is worked out exactly at the ends of runs of 2^n pixels along a row, at
// most a stretch, and runs linearly in between. Each row takes the longest runs over which the
// perspective bends the place by no more than kLargestBend of a picture pixel: a face flat on
// the screen has no bend, and one run a stretch.
int constexpr kLongestRunShift = 8;
double constexpr kLargestBend = 1.0 / 16.0;
static_assert(kStretch % (1 << kLongestRunShift) == 0, "stretches begin where runs begin");

// A place in a picture in fixed point (pixel centres at whole numbers).
struct Place
{
    std::int32_t x;
    std::int32_t y;
};

// One row of the screen as a face maps it: at the pixel centre sx the face shows its picture's
// part at (u, v) = (uRow + uStep * sx, vRow + vStep * sx) / (wRow + wStep * sx), u and v
// running from 0 to 1 over the part.
struct FaceRow
{
    double wStep;
    double wRow;
    double uStep;
    double uRow;
    double vStep;
    double vRow;
    double left;
    double top;
    double spanX;
    double spanY;

    double w(double sx) const { return wStep * sx + wRow; }
    double u(double sx) const { return uStep * sx + uRow; }
    double v(double sx) const { return vStep * sx + vRow; }

    bool covers(int x) const
    {
        double const sx = x + 0.5;
        double const depth = w(sx);
        if (!(depth > 0.0))
            return false;
        double const pu = u(sx) / depth;
        double const pv = v(sx) / depth;
        return pu >= 0.0 && pu < 1.0 && pv >= 0.0 && pv < 1.0;
    }

    Place placeAt(int x) const
    {
        double const sx = x + 0.5;
        double const reciprocal = 1.0 / w(sx);
        return Place{toFixed(left + u(sx) * reciprocal * spanX - 0.5), toFixed(top + v(sx) * reciprocal * spanY - 0.5)};
    }
};

FaceRow faceRow(Matrix const& inverse, Face const& face, int y)
{
    double const sy = y + 0.5;
    return FaceRow{inverse[6],  inverse[7] * sy + inverse[8], inverse[0], inverse[1] * sy + inverse[2],
                   inverse[3],  inverse[4] * sy + inverse[5], face.left,  face.top,
                   face.right - face.left, face.bottom - face.top};
}

// Narrows [low, high] to the places s where a + b * s is not negative; empty for a line that
// is not finite.
void keepNotNegative(double a, double b, double& low, double& high)
{
    if (!(std::isfinite(a) && std::isfinite(b)) || (b == 0.0 && a < 0.0)) {
        low = 1.0;
        high = 0.0;
    } else if (b > 0.0) {
        low = std::max(low, -a / b);
    } else if (b < 0.0) {
        high = std::min(high, -a / b);
    }
}

// The pixels [first, last] of the row between `begin` and `end` that the face covers; empty
// (first > last) when it covers none. The sides of the face where u, v or w cross their
// bounds are lines along the row; the pixels next to where they cross are tested one by one.
void coveredColumns(FaceRow const& row, int begin, int end, int& first, int& last)
{
    double low = begin;
    double high = end;
    keepNotNegative(row.wRow, row.wStep, low, high);
    keepNotNegative(row.uRow, row.uStep, low, high);
    keepNotNegative(row.wRow - row.uRow, row.wStep - row.uStep, low, high);
    keepNotNegative(row.vRow, row.vStep, low, high);
    keepNotNegative(row.wRow - row.vRow, row.wStep - row.vStep, low, high);
    first = 1;
    last = 0;
    if (!(low <= high))
        return;
    first = std::max(begin, static_cast<int>(std::floor(low - 0.5)) - 1);
    last = std::min(end - 1, static_cast<int>(std::ceil(high - 0.5)) + 1);
    while (first <= last && !row.covers(first))
        ++first;
    while (last >= first && !row.covers(last))
        --last;
}

// `value` / 2^shift, rounded towards zero as a division rounds.
std::int64_t dividedByPowerOfTwo(std::int64_t value, int shift)
{
    std::int64_t const bias = value < 0 ? (std::int64_t{1} << shift) - 1 : 0;
    return (value + bias) >> shift;
}

// The places of `count` pixels into `x` and `y`, the first at `from`, moving on evenly towards
// `to`, which the pixel after the last would have. A full run of 2^shift pixels steps by a
// shift instead of a division.
void fillRun(Place from, Place to, int count, int shift, std::int32_t* x, std::int32_t* y)
{
    std::int64_t const spanX = static_cast<std::int64_t>(to.x) - from.x;
    std::int64_t const spanY = static_cast<std::int64_t>(to.y) - from.y;
    bool const full = count == 1 << shift;
    std::int64_t const stepX = full ? dividedByPowerOfTwo(spanX, shift) : spanX / count;
    std::int64_t const stepY = full ? dividedByPowerOfTwo(spanY, shift) : spanY / count;
    // Every place lies between the two ends, so in the fixed-point range; so do the steps.
    std::int32_t placeX = from.x;
    std::int32_t placeY = from.y;
    for (int index = 0; index < count; ++index) {
        x[index] = placeX;
        y[index] = placeY;
        placeX += static_cast<std::int32_t>(stepX);
        placeY += static_cast<std::int32_t>(stepY);
    }
}

// How far a place of the picture along the row bends at most, per pixel squared, over the
// pixels [first, last]: for (a + b s) / (c + d s) the second derivative is
// 2 d (a d - b c) / (c + d s)^3, largest where the face comes nearest.
double largestBend(FaceRow const& row, int first, int last)
{
    double const nearest = std::min(row.w(first + 0.5), row.w(last + 0.5));
    double const cubed = nearest * nearest * nearest;
    double const across = std::abs(row.spanX * row.wStep * (row.uRow * row.wStep - row.uStep * row.wRow));
    double const down = std::abs(row.spanY * row.wStep * (row.vRow * row.wStep - row.vStep * row.wRow));
    return 2.0 * std::max(across, down) / cubed;
}

// The shift of the longest runs whose linear places stay within kLargestBend: over a run of
// length n the bend is at most n^2 / 8 times the second derivative.
int runShift(FaceRow const& row, int first, int last)
{
    double const bend = largestBend(row, first, last);
    int shift = kLongestRunShift;
    while (shift > 0 && !(double(1 << (2 * shift)) / 8.0 * bend <= kLargestBend))
        --shift;
    return shift;
}

// Whether all places between the knots lie before the picture's last column and row: those
// of a run lie between its ends.
bool allInside(FrameView const& picture, Place const* knots, int count)
{
    std::int64_t const limitX = std::int64_t{picture.width - 1} * kFixedOne;
    std::int64_t const limitY = std::int64_t{picture.height - 1} * kFixedOne;
    return std::all_of(knots, knots + count, [&](Place const& knot) {
        return knot.x >= 0 && knot.y >= 0 && knot.x < limitX && knot.y < limitY;
    });
}

// Draws the pixels [first, last] of one row of a face, a stretch of the row at a time: the exact
// places where its runs begin first, each apart from the others; then the places in between;
// then the pixels, fetched where they lie on pixel centres.
void drawFaceRow(FaceRow const& row, FrameView const& picture, int shade, int first, int last, std::uint8_t* out)
{
    int const shift = runShift(row, first, last);
    int const length = 1 << shift;
    std::int32_t x[kStretch];
    std::int32_t y[kStretch];
    Place knots[kStretch + 1];
    for (int begin = first; begin <= last; begin += kStretch) {
        // Stretches begin where runs begin, since kStretch is a multiple of every run's length.
        int const end = std::min(begin + kStretch, last + 1);
        int const runs = (end - begin + length - 1) >> shift;
        // The place after the last run is that of the next stretch's first pixel, or the row's last.
        for (int knot = 0; knot <= runs; ++knot)
            knots[knot] = row.placeAt(std::min(begin + (knot << shift), last));
        for (int run = 0; run < runs; ++run) {
            int const pixel = begin + (run << shift);
            int const next = std::min(pixel + length, last);
            if (next > pixel)
                fillRun(knots[run], knots[run + 1], next - pixel, shift, x + (pixel - begin), y + (pixel - begin));
        }
        if (end == last + 1) {
            x[last - begin] = knots[runs].x;
            y[last - begin] = knots[runs].y;
        }
        Places const places{x, y, end - begin, allInside(picture, knots, runs + 1)};
        if (places.inside && onPixelCentres(places))
            fetchPlaces(picture, shade, places, out + begin * kBytesPerPixel);
        else
            samplePlaces(picture, shade, places, out + begin * kBytesPerPixel);
    }
}

bool isFinite(Matrix const& m)
{
    return std::all_of(m.begin(), m.end(), [](double value) { return std::isfinite(value); });
}

// Fills the pixels [begin, end) of row y with the picture, or with opaque black for a null
// picture; nothing for an empty span.
void fillSpan(TransitionFrames const& frames, FrameView const* picture, int y, int begin, int end)
{
    if (begin >= end)
        return;
    std::uint8_t* out = frames.out.row(y) + begin * kBytesPerPixel;
    if (picture != nullptr) {
        copyRow(picture->row(y) + begin * kBytesPerPixel, out, end - begin);
        return;
    }
    std::uint8_t const black[kBytesPerPixel] = {0, 0, 0, 255};
    for (int x = 0; x < end - begin; ++x)
        std::memcpy(out + x * kBytesPerPixel, black, kBytesPerPixel);
}

// A face made ready to draw over a band of rows: its map back onto the picture and the box of
// pixels it may cover.
struct FaceDrawing
{
    Face const* face = nullptr;
    Matrix inverse{};
    int firstX = 0;
    int lastX = 0;
    int firstY = 0;
    int lastY = 0;
    int shade = kWeightOne;
};

// False for a face that is not drawn: seen from behind, flat, or with corners out of reach.
bool prepareFace(TransitionFrames const& frames, RowRange rows, Face const& face, FaceDrawing& drawing)
{
    if (face.picture == nullptr || !(signedArea(face.corners) > kSmallestArea))
        return false;
    if (!invert(squareToQuad(face.corners), drawing.inverse) || !isFinite(drawing.inverse))
        return false;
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
    drawing.face = &face;
    drawing.firstX = std::max(0, static_cast<int>(std::floor(std::max(minX, -1.0))));
    drawing.lastX = std::min(frames.out.width, static_cast<int>(std::ceil(std::min(maxX, 1e6))) + 1);
    drawing.firstY = std::max(rows.begin, static_cast<int>(std::floor(std::max(minY, -1.0))));
    drawing.lastY = std::min(rows.end, static_cast<int>(std::ceil(std::min(maxY, 1e6))) + 1);
    drawing.shade = std::clamp(face.shade, 0, kWeightOne);
    return true;
}

// The pixels [first, last] that a face covers on one row.
struct CoveredSpan
{
    FaceDrawing const* drawing;
    FaceRow row;
    int first;
    int last;
};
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
    for (int y = rows.begin; y < rows.end; ++y)
        fillSpan(frames, picture, y, 0, frames.out.width);
}

void drawFace(TransitionFrames const& frames, RowRange rows, Face const& face)
{
    FaceDrawing drawing;
    if (!prepareFace(frames, rows, face, drawing))
        return;
    for (int y = drawing.firstY; y < drawing.lastY; ++y) {
        FaceRow const row = faceRow(drawing.inverse, face, y);
        int first = 0;
        int last = 0;
        coveredColumns(row, drawing.firstX, drawing.lastX, first, last);
        if (first <= last)
            drawFaceRow(row, *face.picture, drawing.shade, first, last, frames.out.row(y));
    }
}

void drawFacesOver(TransitionFrames const& frames, RowRange rows, FrameView const* background,
                   std::vector<Face> const& faces)
{
    std::vector<FaceDrawing> drawings;
    for (Face const& face : faces) {
        FaceDrawing drawing;
        if (prepareFace(frames, rows, face, drawing))
            drawings.push_back(drawing);
    }
    std::vector<CoveredSpan> spans;
    std::vector<CoveredSpan> inOrder;
    for (int y = rows.begin; y < rows.end; ++y) {
        spans.clear();
        for (FaceDrawing const& drawing : drawings) {
            if (y < drawing.firstY || y >= drawing.lastY)
                continue;
            CoveredSpan span{&drawing, faceRow(drawing.inverse, *drawing.face, y), 0, 0};
            coveredColumns(span.row, drawing.firstX, drawing.lastX, span.first, span.last);
            if (span.first <= span.last)
                spans.push_back(span);
        }
        // The background only shows between the faces.
        inOrder = spans;
        std::sort(inOrder.begin(), inOrder.end(),
                  [](CoveredSpan const& a, CoveredSpan const& b) { return a.first < b.first; });
        int uncovered = 0;
        for (CoveredSpan const& span : inOrder) {
            fillSpan(frames, background, y, uncovered, span.first);
            uncovered = std::max(uncovered, span.last + 1);
        }
        fillSpan(frames, background, y, uncovered, frames.out.width);
        for (CoveredSpan const& span : spans) {
            drawFaceRow(span.row, *span.drawing->face->picture, span.drawing->shade, span.first, span.last,
                        frames.out.row(y));
        }
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
