/*
 * Draws the transitions that move pixels. A drawing function holds its numeric settings to their
 * ranges, scales them to the frame through Geometry, and forms a rule for where an output pixel
 * looks in the outgoing and the incoming picture and how much of the incoming one it shows.
 * General rules go to the shared loops such as gridWarpRows; the smooth ripple, the diagonal lens
 * and the scaling fill a WarpRow themselves and hand it to mixWarpedRowFast. Nothing but constant
 * tables outlives a call, so a call draws just the rows it is given. The pinwheel needs a step
 * before drawing: buildPinwheel fills the ThresholdMap that drawPinwheel reads.
 */
#include "Zanvel/Proc/Kernels/Warps.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/SwirlLooks.h"
#include "Zanvel/Proc/Kernels/WarpLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// Frame geometry in pixels: the centre, the smaller side and the farthest reach from a point.
struct Geometry
{
    explicit Geometry(TransitionFrames const& frames)
        : width(frames.out.width)
        , height(frames.out.height)
        , side(std::max(1, std::min(frames.out.width, frames.out.height)))
    {
    }

    // The farther edge is taken on each axis, so the result is the distance to the farthest
    // corner: 2.83 from the middle (2, 2) of a 5 x 5 frame. It is at least 1 because callers
    // divide by it.
    double reachFrom(double px, double py) const
    {
        return std::max(1.0, std::hypot(std::max(px, width - 1.0 - px), std::max(py, height - 1.0 - py)));
    }

    double width;
    double height;
    // At least 1, so that lengths derived from it, such as wavelengths and noise cells, can be
    // divided by.
    double side;
};

// A direction as a unit step across and down, by the names of the settings' enumerations.
struct Direction
{
    double dx;
    double dy;
};

// How far along a direction a pixel lies, 0 where the direction starts to 1 where it ends.
double along(Direction direction, double x, double y, Geometry const& geometry)
{
    // Divided by the last pixel's index, so that the first pixel gives 0 and the last gives 1; a
    // frame one pixel wide or high divides by 1 instead of 0.
    double const u = x / std::max(geometry.width - 1.0, 1.0);
    double const v = y / std::max(geometry.height - 1.0, 1.0);
    // A negative step counts from the opposite edge, and a zero step leaves that axis out.
    double const across = direction.dx > 0 ? u : (direction.dx < 0 ? 1.0 - u : 0.0);
    double const down = direction.dy > 0 ? v : (direction.dy < 0 ? 1.0 - v : 0.0);
    double const parts = std::abs(direction.dx) + std::abs(direction.dy);
    // The mean of both axes weighted by the step's parts, which keeps diagonals within 0 .. 1: for
    // {1, 1} the left top corner gives 0, the right top one 0.5 and the right bottom one 1. A
    // direction of no length falls back to the place across.
    return parts > 0 ? (across * std::abs(direction.dx) + down * std::abs(direction.dy)) / parts : u;
}

// A step of no length becomes one to the right, so that callers get a unit vector in any case.
Direction normalised(double dx, double dy)
{
    double const length = std::hypot(dx, dy);
    return length > 0 ? Direction{dx / length, dy / length} : Direction{1.0, 0.0};
}

// A smooth pattern of fixed random values 0 .. 1 over cells of `cell` pixels.
double valueNoise(double x, double y, double cell, std::uint32_t seed)
{
    // Coordinates must not be negative here: the cell indices below are unsigned, and converting a
    // negative double to an unsigned integer is undefined.
    double const gx = x / cell;
    double const gy = y / cell;
    auto const x0 = static_cast<std::uint32_t>(std::floor(gx));
    auto const y0 = static_cast<std::uint32_t>(std::floor(gy));
    // The share within the cell is eased before mixing, so that the slope does not break visibly
    // at the cell borders.
    double const fx = smoothStep(gx - std::floor(gx));
    double const fy = smoothStep(gy - std::floor(gy));
    // The value belongs to a cell corner and depends on its indices and the seed only.
    // Neighbouring cells therefore agree on their common corners, the pattern has no seams, and it
    // stays the same from frame to frame. The unsigned products may wrap harmlessly.
    auto const at = [seed](std::uint32_t cx, std::uint32_t cy) { return hashUnit(cx * 7919u + cy * 104729u, seed); };
    double const top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    double const bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Both pictures are looked at in the pixel's own place, so only the weight decides what shows.
WarpSample still(double x, double y, double weight)
{
    return WarpSample{x, y, x, y, weight};
}

} // namespace

// A ring of waves runs outwards from the chosen point and uncovers the incoming picture behind its
// front; in the WARP mode the whole picture waves and fades evenly instead. Both pictures are
// displaced alike, so they stay in register while they mix.
void drawRipple(SettingsTransitionRipple const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    // The setting is held to the enumerators between LEFT_TOP and CENTER before it is turned into
    // shares of the frame.
    RelativePoint const point(std::clamp(settings.GetPoint(), RelativePoint::LEFT_TOP, RelativePoint::CENTER));
    double const cx = point.x * (geometry.width - 1.0);
    double const cy = point.y * (geometry.height - 1.0);
    double const reach = geometry.reachFrom(cx, cy);
    // Settings are relative to the smaller side, so a picture of another size looks the same: the
    // largest amplitude, 256, is a quarter of that side, and a period of 100 is the whole side.
    double const amplitude = std::min(settings.GetAmplitude(), 256u) * geometry.side / 1024.0;
    double const wavelength = std::clamp(settings.GetPeriod(), 1u, 256u) * geometry.side / 100.0;
    double const waves = std::clamp(settings.GetWaveCount(), 1u, 16u);
    double const falloff = std::min(settings.GetAmpMode(), 128u) / 128.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const strength = envelope(progress);
    double const train = waves * wavelength;
    // The front travels the length of the wave train beyond the farthest corner. At progress 1
    // even that corner lies a full train behind it and has weight 1; at progress 0 no pixel lies
    // behind it and all weights are 0.
    double const front = progress * (reach + train);
    bool const warp = settings.GetMode() == SettingsTransitionRipple::WARP;
    auto const look = [&](double x, double y) {
        double const dx = x - cx;
        double const dy = y - cy;
        double const distance = std::sqrt(dx * dx + dy * dy);
        // With a reach of 500, a train of 200 and progress 0.5 the front is at 350; a pixel 250
        // from the point is 100 behind it, half the train, and gets the weight 0.5.
        double const behind = front - distance;
        bool const inTrain = warp || (behind > 0.0 && behind < train);
        double const wave = inTrain ? std::sin(2.0 * kPi * behind / wavelength) : 0.0;
        // The falloff weakens the push with distance: at the full setting of 128 nothing is left
        // of it at the farthest corner, at 0 it is the same everywhere.
        double const push = amplitude * strength * wave * (1.0 - falloff * distance / reach);
        // The pixel at the very centre has no direction outwards; it stays put rather than
        // dividing by 0.
        double const ux = distance > 0 ? dx / distance : 0.0;
        double const uy = distance > 0 ? dy / distance : 0.0;
        double const weight = warp ? progress : std::clamp(behind / train, 0.0, 1.0);
        return WarpSample{x + ux * push, y + uy * push, x + ux * push, y + uy * push, weight};
    };
    // Waves of eight look steps and longer are looked up on the grid; shorter ones, as in small
    // pictures, on every row.
    if (wavelength >= 8 * kLookStep)
        gridWarpRows(frames, rows, look);
    else
        smoothWarpRows(frames, rows, look);
}

namespace {

// A row of places, pixel x at (columns[x], down), pushed `across` and downs[x] down in the
// outgoing picture and as far the other way in the incoming one.
void pushApart(std::int32_t const* __restrict columns, std::int32_t down, std::int32_t across,
               std::int32_t const* __restrict downs, WarpRow& row)
{
    // The restrict pointers promise that the four place vectors and the two inputs do not overlap,
    // so that the loop can be vectorised. Both inputs must hold at least as many values as the row
    // is wide; the weights are left alone.
    std::int32_t* __restrict fromX = row.fromX.data();
    std::int32_t* __restrict fromY = row.fromY.data();
    std::int32_t* __restrict toX = row.toX.data();
    std::int32_t* __restrict toY = row.toY.data();
    auto const width = static_cast<int>(row.weight.size());
    for (int x = 0; x < width; ++x) {
        fromX[x] = columns[x] + across;
        fromY[x] = down + downs[x];
        toX[x] = columns[x] - across;
        toY[x] = down - downs[x];
    }
}

} // namespace

// The two pictures wave in opposite directions and are mixed by one weight for the whole frame.
void drawRippleSmooth(SettingsTransitionRippleSmooth const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const frequency = std::clamp(settings.GetFreq(), 1, 200) / 10.0;
    // The setting 100 pushes by a twentieth of the smaller side, 50 pixels for a side of 1000, and
    // 200 by a tenth, before the envelope scales it.
    double const amplitude = std::clamp(settings.GetAmpl(), 0, 200) / 100.0 * geometry.side / 20.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const push = amplitude * envelope(progress);
    double const weight = smoothStep(progress);
    int const width = frames.out.width;
    // Checked before the vectors are made: a negative width converted to their size type would ask
    // for an enormous one.
    if (width <= 0)
        return;
    // The push across depends on the row only and the push down on the column only: each is
    // reckoned once, and the places are the pixels' own moved by them.
    std::vector<std::int32_t> downs(static_cast<std::size_t>(width));
    std::vector<std::int32_t> columns(downs.size());
    for (std::size_t x = 0; x < downs.size(); ++x) {
        // The push down has half the strength of the push across and is measured over the width,
        // so that `frequency` waves fit the frame.
        downs[x] = toFixed(push * 0.5
                           * std::sin(2.0 * kPi * (frequency * static_cast<double>(x) / geometry.width - progress)));
        columns[x] = toFixed(static_cast<double>(x));
    }
    WarpRow row(width);
    // Filled once for all rows, since pushApart writes the places only.
    std::fill(row.weight.begin(), row.weight.end(), weightOf(weight));
    for (int y = rows.begin; y < rows.end; ++y) {
        std::int32_t const across = toFixed(push * std::sin(2.0 * kPi * (frequency * y / geometry.height + progress)));
        pushApart(columns.data(), toFixed(y), across, downs.data(), row);
        mixWarpedRowFast(frames, y, row);
    }
}

// Incoming picture shows, magnified, inside a round lens that either grows from the centre or
// travels along a diagonal. The travelling lens leaves the incoming picture behind it and has the
// outgoing one ahead.
void drawLens(SettingsTransitionLens const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const strength = envelope(progress);
    if (settings.GetType() == SettingsTransitionLens::FROM_CENTER) {
        double const cx = (geometry.width - 1.0) / 2.0;
        double const cy = (geometry.height - 1.0) / 2.0;
        // Slightly more than the distance to the corners, so that at progress 1 the circle covers
        // them with room to spare.
        double const radius = progress * geometry.reachFrom(cx, cy) * 1.05;
        warpRows(frames, rows, [&](double x, double y) {
            double const distance = std::hypot(x - cx, y - cy);
            // At progress 0 the radius is 0 and every pixel returns here, before the division by
            // it below.
            if (distance >= radius)
                return still(x, y, 0.0);
            // Places are drawn towards the centre, which magnifies. The factor is 1 at the rim, so
            // the picture joins there without a jump; at full strength it is 0.6 in the middle and
            // 1 - 0.4 * 0.75 = 0.7 halfway out.
            double const bulge = 1.0 - 0.4 * strength * (1.0 - (distance / radius) * (distance / radius));
            return WarpSample{x, y, cx + (x - cx) * bulge, cy + (y - cy) * bulge, 1.0};
        });
        return;
    }
    // The lens runs along a diagonal from outside one corner to outside the opposite one.
    bool const upwards = settings.GetType() == SettingsTransitionLens::RIGHT_UP;
    double const radius = geometry.side * 0.3;
    double const startX = -radius;
    double const startY = upwards ? geometry.height + radius : -radius;
    // The vector from the start to the point one radius outside the opposite corner; its part
    // across is positive for both diagonals, which the search for passed pixels relies on.
    Direction const direction = normalised(geometry.width + 2 * radius, upwards ? -(geometry.height + 2 * radius)
                                                                                 : geometry.height + 2 * radius);
    // One radius more at either end of the diagonal, so that the lens centre runs from a radius
    // before the start to a radius past the end and the lens is wholly outside the frame at
    // progress 0 and 1.
    double const path = std::hypot(geometry.width + 2 * radius, geometry.height + 2 * radius) + 2 * radius;
    double const travelled = progress * path - radius;
    double const lensX = startX + direction.dx * travelled;
    double const lensY = startY + direction.dy * travelled;
    auto const look = [&](double x, double y) {
        double const distance = std::hypot(x - lensX, y - lensY);
        if (distance < radius) {
            double const bulge = 1.0 - 0.5 * strength * (1.0 - (distance / radius) * (distance / radius));
            return WarpSample{x, y, lensX + (x - lensX) * bulge, lensY + (y - lensY) * bulge, 1.0};
        }
        // The distance along the path, by projection. The border between the pictures is thus a
        // straight line through the lens centre, at right angles to the path.
        double const position = (x - startX) * direction.dx + (y - startY) * direction.dy;
        return still(x, y, position < travelled ? 1.0 : 0.0);
    };
    // Away from the lens the pictures stand still, and a pixel shows one or the other by its
    // place along the path: only the columns near the lens's circle need the full look.
    WarpRow row(frames.out.width);
    // Each pixel's own column in fixed point, kept apart so that every row can be reset from it.
    std::vector<std::int32_t> stillColumns(row.fromX.size());
    for (int x = 0; x < frames.out.width; ++x)
        stillColumns[static_cast<std::size_t>(x)] = toFixed(x);
    for (int y = rows.begin; y < rows.end; ++y) {
        double const dy = y - lensY;
        // The square of half the lens's width on this row, negative where the row misses the
        // circle. Comparing it with -radius widens the circle by about half a pixel: for a radius
        // of 100, rows up to 100.5 away are let through.
        double const reach = radius * radius - dy * dy;
        int lensBegin = 0;
        int lensEnd = 0;
        // A margin of rows and of a pixel either side, so that rounding cannot leave one out.
        if (reach > -radius) {
            // Rows let through by the margin alone have a negative value here, whose root would
            // not be a number.
            double const half = std::sqrt(std::max(reach, 0.0));
            lensBegin = std::clamp(static_cast<int>(std::floor(lensX - half)) - 1, 0, frames.out.width);
            // The end is exclusive, and its lower bound is lensBegin, so a lens beside the frame
            // gives an empty run and not a reversed one.
            lensEnd = std::clamp(static_cast<int>(std::ceil(lensX + half)) + 2, lensBegin, frames.out.width);
        }
        double const rowPosition = (y - startY) * direction.dy;
        // The previous row's lens left its looks in these vectors, so all places are set back to
        // still ones first. Where no lens pixel follows, mixWarpedRowFast finds each picture level
        // and straight and can take its row as it is.
        row.fromX = stillColumns;
        row.toX = stillColumns;
        std::fill(row.fromY.begin(), row.fromY.end(), toFixed(y));
        std::fill(row.toY.begin(), row.toY.end(), toFixed(y));
        // The path runs rightwards (direction.dx > 0), so the pixels it has passed are the
        // row's first ones, found by halving.
        auto const passed = [&](int x) { return (x - startX) * direction.dx + rowPosition < travelled; };
        int passedEnd = 0;
        // Pixels before passedEnd are known to be passed, those from notPassed on are known not to
        // be, and the loop ends when the two meet. With 8 pixels of which 3 are passed it tries 4,
        // 2 and 3 and ends at 3.
        for (int notPassed = frames.out.width; passedEnd < notPassed;) {
            int const middle = passedEnd + (notPassed - passedEnd) / 2;
            if (passed(middle))
                passedEnd = middle + 1;
            else
                notPassed = middle;
        }
        std::fill(row.weight.begin(), row.weight.begin() + passedEnd, kWeightOne);
        std::fill(row.weight.begin() + passedEnd, row.weight.end(), 0);
        // Last, because it overwrites the still places and weights. The margin's pixels come out
        // the same as before, since the look gives still ones outside the circle.
        for (int x = lensBegin; x < lensEnd; ++x)
            setLook(row, x, look(static_cast<double>(x), static_cast<double>(y)));
        mixWarpedRowFast(frames, y, row);
    }
}

// The spiral turns about the middle, the right bottom corner for LEFT_UP, or the left top corner
// for other types; the reach is taken from that same point, so it spans the frame in each case.
void drawSpiral(SettingsTransitionSpiral const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    SettingsTransitionSpiral::Type const type = settings.GetType();
    double const cx = type == SettingsTransitionSpiral::FROM_CENTER ? (geometry.width - 1.0) / 2.0
                      : type == SettingsTransitionSpiral::LEFT_UP   ? geometry.width - 1.0
                                                                    : 0.0;
    double const cy = type == SettingsTransitionSpiral::FROM_CENTER ? (geometry.height - 1.0) / 2.0
                      : type == SettingsTransitionSpiral::LEFT_UP   ? geometry.height - 1.0
                                                                    : 0.0;
    gridWarpRows(frames, rows, SpiralLook(cx, cy, geometry.reachFrom(cx, cy), frames.progress));
}

void drawTwist(SettingsTransitionTwist const& settings, TransitionFrames const& frames, RowRange rows)
{
    // Indexed by the type's number, so the order has to follow the enumeration. The smear's table
    // has another order and cannot stand in for this one.
    static Direction const directions[8] = {{0, 1}, {-1, 0}, {-1, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, -1}, {0, -1}};
    Geometry const geometry(frames);
    Direction const direction = directions[std::clamp(static_cast<int>(settings.GetType()), 0, 7)];
    Direction const sideways = normalised(-direction.dy, direction.dx);
    double const softness = 0.3;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    // The band reaches past the end of the frame: at progress 1 the last pixel, at position 1, is
    // a whole softness behind the front and fully changed.
    double const front = progress * (1.0 + softness);
    double const amplitude = geometry.side * 0.15 * envelope(progress);
    gridWarpRows(frames, rows, [&](double x, double y) {
        double const position = along(direction, x, y, geometry);
        double const inBand = std::clamp((front - position) / softness, 0.0, 1.0);
        // The sine is nothing at both ends of the band, so displaced pixels join the still ones
        // smoothly. At progress 0.5 the front is at 0.65; position 0.5 is halfway through the band
        // and gets the full push.
        double const push = amplitude * std::sin(kPi * inBand);
        // The pictures are pushed to opposite sides, at right angles to the direction of travel.
        return WarpSample{x + sideways.dx * push, y + sideways.dy * push, x - sideways.dx * push,
                          y - sideways.dy * push, smoothStep(inBand)};
    });
}

namespace {

// The pinwheel's settings in the units its drawing uses.
struct PinwheelShape
{
    // Used by both the building of the map and the drawing, so that the same settings and size
    // give the same centre and reach in both.
    PinwheelShape(SettingsTransitionPinwheel const& settings, int width, int height)
        : blades(std::clamp(settings.GetNum(), 1, 64))
        , spin(std::clamp(settings.GetFreq(), 0, 200) / 50.0)
        , swirl(std::clamp(settings.GetAmpl(), 0, 200) / 100.0)
        , softness(0.05 + std::clamp(settings.GetSmoothness(), 0, 200) / 1000.0)
        , cx((width - 1.0) / 2.0)
        , cy((height - 1.0) / 2.0)
        , reach(std::max(1.0, std::hypot(std::max(cx, width - 1.0 - cx), std::max(cy, height - 1.0 - cy))))
    {
    }

    double blades;
    double spin;
    double swirl;
    double softness;
    double cx;
    double cy;
    // Must stay declared after cx and cy: members are initialised in the order of declaration, and
    // this one is computed from those two. At least 1, as it is a divisor.
    double reach;
};

} // namespace

// Writes for each pixel when it changes over, as a threshold. Progress plays no part, so one map
// serves all frames of a transition while the settings and size stay the same. The map's size must
// be set beforehand.
void buildPinwheel(SettingsTransitionPinwheel const& settings, ThresholdMap& map)
{
    PinwheelShape const shape(settings, map.width, map.height);
    map.softness = shape.softness;
    // Each blade turns from its leading edge to its trailing one, the outer parts last.
    for (int y = 0; y < map.height; ++y) {
        std::uint16_t* row = map.row(y);
        double const dy = y - shape.cy;
        for (int x = 0; x < map.width; ++x) {
            double const dx = x - shape.cx;
            double const share = std::hypot(dx, dy) / shape.reach;
            // The angle as a count of blades, from 0 to `blades`; its fraction is the place within
            // one blade.
            double const blade = shape.blades * (std::atan2(dy, dx) + kPi) / (2.0 * kPi);
            // Seven tenths come from the place in the blade and three from the distance, so the
            // sum stays within 0 .. 1. With 4 blades, an angle of 45 degrees gives 2.5 and the
            // fraction 0.5; halfway out that makes 0.35 + 0.15 = 0.5.
            row[x] = thresholdOf((blade - std::floor(blade)) * 0.7 + share * 0.3);
        }
    }
}

void drawPinwheel(SettingsTransitionPinwheel const& settings, TransitionFrames const& frames, ThresholdMap const& map,
                  RowRange rows)
{
    PinwheelShape const shape(settings, frames.out.width, frames.out.height);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    // The outgoing picture swirls about the centre, the more the nearer it; the incoming one
    // stays still.
    double const turn = 0.5 * shape.spin * shape.swirl * envelope(progress);
    std::vector<std::uint16_t> weights;
    // The thresholds' weights at this progress are prepared once per call, with the softness the
    // map was built with, and then applied to every row.
    thresholdWeights(weights, progress, map.softness);
    // The outgoing picture's swirl changes smoothly; only the blades' edges, which the map
    // holds, are hard.
    gridWarpRows(
        frames, rows, PinwheelLook(shape.cx, shape.cy, shape.reach, turn),
        [&](int y, WarpRow& row) {
            // The map is read by the frame's own row and column numbers, so it has to be of the
            // frame's size.
            weightsOfThresholds(weights, map.row(y), static_cast<int>(row.weight.size()), row.weight.data());
        });
}

// The outgoing picture is dragged away along the direction while the incoming one slides into
// place behind a soft front.
void drawSmear(SettingsTransitionSmear const& settings, TransitionFrames const& frames, RowRange rows)
{
    static Direction const directions[8] = {{0, 1}, {-1, 0}, {-1, 1}, {1, 0}, {-1, -1}, {0, -1}, {1, 1}, {1, -1}};
    Geometry const geometry(frames);
    Direction const direction = directions[std::clamp(static_cast<int>(settings.GetDirection()), 0, 7)];
    Direction const step = normalised(direction.dx, direction.dy);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const length = 0.6 * std::max(geometry.width, geometry.height);
    gridWarpRows(frames, rows, [&](double x, double y) {
        double const position = along(direction, x, y, geometry);
        // Pushes grow where the direction starts for the outgoing picture and where it ends for
        // the incoming one. With a length of 600, progress 0.25 and position 0.5 they are 75 and
        // 225 pixels. The outgoing picture is at rest at progress 0 and the incoming one at
        // progress 1, so both ends of the transition show unmoved pictures.
        double const fromPush = progress * length * (1.0 - position);
        double const toPush = (1.0 - progress) * length * position;
        return WarpSample{x - step.dx * fromPush, y - step.dy * fromPush, x + step.dx * toPush, y + step.dy * toPush,
                          frontWeight(progress, position, 0.4)};
    });
}

// A soft front crosses the frame at the set angle, its edge made ragged by noise, and the outgoing
// picture is stirred a little where the two mix.
void drawWaterbrush(SettingsTransitionWaterbrush const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const angle = std::clamp(settings.GetAngle(), -360, 360) * kPi / 180.0;
    double const softness = std::clamp(settings.GetSize(), 1u, 200u) / 100.0;
    double const roughness = std::min(settings.GetRough(), 100u) / 100.0;
    bool const rough = settings.GetType() == SettingsTransitionWaterbrush::ROUGH;
    // Rough strokes have noise cells less than a third the size of the others, hence a finer edge.
    double const cell = geometry.side / (rough ? 40.0 : 12.0);
    // The brush strokes run along the angle; positions across them go from 0 to 1.
    double const nx = std::cos(angle);
    double const ny = std::sin(angle);
    // The smallest and largest values that x * nx + y * ny takes at the frame's corners, whatever
    // the signs. At 180 degrees they are -(width - 1) and about 0, so the right edge gets position
    // 0 and the left one 1.
    double const low = std::min(0.0, nx * (geometry.width - 1)) + std::min(0.0, ny * (geometry.height - 1));
    double const high = std::max(0.0, nx * (geometry.width - 1)) + std::max(0.0, ny * (geometry.height - 1));
    double const span = std::max(high - low, 1.0);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const wet = geometry.side * 0.01 * envelope(progress);
    gridWarpRows(frames, rows, [&](double x, double y) {
        double const noise = valueNoise(x, y, cell, 0xB45u) - 0.5;
        // The noise lies within half a unit either way, so it shifts the position by at most 0.05
        // without roughness and 0.25 with all of it. The clamp takes back what it pushes past the
        // ends.
        double const position = std::clamp((x * nx + y * ny - low) / span + noise * (0.1 + 0.4 * roughness), 0.0, 1.0);
        double const weight = frontWeight(progress, position, softness);
        // Nothing where a pixel shows one picture only, so the finished parts on either side of
        // the edge stand still.
        double const drip = wet * std::sin(kPi * weight) * noise;
        return WarpSample{x + drip, y + drip, x, y, weight};
    });
}

void drawZoom(SettingsTransitionZoom const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const cx = (geometry.width - 1.0) / 2.0;
    double const cy = (geometry.height - 1.0) / 2.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    SettingsTransitionZoom::Type const type = settings.GetType();
    // How much each picture is enlarged: the outgoing one leaves, the incoming one settles.
    double const fromScale = type == SettingsTransitionZoom::OUT ? 1.0 / (1.0 + progress) : 1.0 + progress;
    // OUT shrinks the outgoing picture from 1 to 1/2, other types enlarge it from 1 to 2. IN
    // brings the incoming one from 2 down to 1, other types from 1/2 up to 1. Each picture thus
    // has its true size at the end of the transition where it shows alone.
    double const toScale = type == SettingsTransitionZoom::IN ? 1.0 + (1.0 - progress) : 1.0 / (1.0 + (1.0 - progress));
    scaledWarpRows(frames, rows, ScaledPicture{cx, cy, fromScale}, ScaledPicture{cx, cy, toScale}, smoothStep(progress));
}

void drawScale(SettingsTransitionScale const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    // The middle between the frame's edges, not between the outer pixels' centres; the half pixel
    // added to offsets below and taken off in scaledPlace belongs to it.
    double const cx = geometry.width / 2.0;
    double const cy = geometry.height / 2.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    // Either the incoming picture grows over the still outgoing one, or, for OUT, the outgoing one
    // shrinks over the still incoming one.
    bool const growing = settings.GetType() != SettingsTransitionScale::OUT;
    double const scale = growing ? progress : 1.0 - progress;
    int const width = frames.out.width;
    // One picture stands still; the other is scaled about the centre into a rectangle, where
    // only it shows. Whether a pixel lies inside it and where it looks across there depend on
    // its column only, and the same down on its row.
    auto const inside = [](double offset, double half) { return std::abs(offset) < half; };
    // Called for offsets that `inside` accepts only. At scale 0 it accepts none, as no distance is
    // below 0, so there is no division by 0. In a width of 100 at scale 0.5, columns 25 .. 74 are
    // inside, and column 25 looks at 50 - 24.5 / 0.5 - 0.5 = 0.5.
    auto const scaledPlace = [scale](double offset, double centre) { return toFixed(centre + offset / scale - 0.5); };
    // The places across of the scaled picture: inside the rectangle's columns scaled, outside
    // them still; the rectangle's columns are one run.
    std::vector<std::int32_t> stillColumns(static_cast<std::size_t>(std::max(width, 0)));
    std::vector<std::int32_t> scaledColumns(stillColumns.size());
    // Starts as an empty run, the begin not before the end, and stays so where no column is
    // inside; fillRow checks for that.
    int insideBegin = width;
    int insideEnd = 0;
    for (int x = 0; x < width; ++x) {
        auto const at = static_cast<std::size_t>(x);
        double const px = x + 0.5 - cx;
        stillColumns[at] = toFixed(x);
        scaledColumns[at] = stillColumns[at];
        if (inside(px, scale * cx)) {
            scaledColumns[at] = scaledPlace(px, cx);
            insideBegin = std::min(insideBegin, x);
            insideEnd = x + 1;
        }
    }
    int const insideWeight = growing ? kWeightOne : 0;
    WarpRow row(width);
    // References into `row`, so that one loop serves both ways round: writing through them fills
    // the row that is drawn.
    std::vector<std::int32_t>& scaledX = growing ? row.toX : row.fromX;
    std::vector<std::int32_t>& scaledY = growing ? row.toY : row.fromY;
    std::vector<std::int32_t>& stillX = growing ? row.fromX : row.toX;
    std::vector<std::int32_t>& stillY = growing ? row.fromY : row.toY;
    // Set once, since nothing in the loop below changes the still picture's columns.
    stillX = stillColumns;
    // Fills a row's values outside the rectangle with one value and inside it with another.
    auto const fillRow = [&](std::vector<std::int32_t>& values, std::int32_t outside, std::int32_t within,
                             bool insideRow) {
        std::fill(values.begin(), values.end(), outside);
        if (insideRow && insideBegin < insideEnd)
            std::fill(values.begin() + insideBegin, values.begin() + insideEnd, within);
    };
    for (int y = rows.begin; y < rows.end; ++y) {
        double const py = y + 0.5 - cy;
        bool const insideRow = inside(py, scale * cy);
        std::int32_t const stillPlace = toFixed(y);
        std::fill(stillY.begin(), stillY.end(), stillPlace);
        // Within the rectangle all pixels look at one place down, so each picture is sampled along
        // a single level of its own and mixWarpedRowFast does not have to treat the places as
        // scattered.
        fillRow(scaledY, stillPlace, insideRow ? scaledPlace(py, cy) : stillPlace, insideRow);
        fillRow(row.weight, kWeightOne - insideWeight, insideWeight, insideRow);
        // Chosen anew for each row: above and below the rectangle the scaled picture does not
        // show, and its places are the still ones.
        scaledX = insideRow ? scaledColumns : stillColumns;
        mixWarpedRowFast(frames, y, row);
    }
}

void drawKenBurns(SettingsTransitionKenBurns const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    int const direction = std::clamp(static_cast<int>(settings.GetDirection()), 0, 8);
    // The nine directions form a grid of three by three, counted row by row: 0 is the left top
    // corner, 4 the centre, and 5 gives column 2 and row 1, the middle of the right edge. That
    // point stays fixed while the picture grows.
    double const px = (direction % 3) / 2.0 * (geometry.width - 1.0);
    double const py = (direction / 3) / 2.0 * (geometry.height - 1.0);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    // A zoom of 25 doubles the outgoing picture by the end.
    double const zoom = 1.0 + std::min(settings.GetZoom(), 400u) / 25.0 * progress;
    double const fade = std::clamp(settings.GetFade(), 1u, 100u) / 100.0;
    // The fade is centred on the middle of the transition: a fade of 0.5 runs from progress 0.25
    // to 0.75. Before and after it the argument lies outside 0 .. 1, and smoothStep is relied on
    // to hold it. The fade is at least 0.01, so the division is defined.
    double const weight = smoothStep((progress - (1.0 - fade) / 2.0) / fade);
    // The incoming picture, at scale 1, keeps its own places throughout.
    scaledWarpRows(frames, rows, ScaledPicture{px, py, zoom}, ScaledPicture{0.0, 0.0, 1.0}, weight);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
