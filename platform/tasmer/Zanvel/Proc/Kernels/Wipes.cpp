#include "Zanvel/Proc/Kernels/Wipes.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

double constexpr kPi = 3.14159265358979323846;
// The soft widths that settings may ask for, in quarters of the picture.
int constexpr kMaxSmoothWidth = 8;
int constexpr kBlindSlats = 10;

// Pixel centres as shares of the picture, 0 .. 1.
double shareX(int x, ThresholdMap const& map)
{
    return (x + 0.5) / map.width;
}

double shareY(int y, ThresholdMap const& map)
{
    return (y + 0.5) / map.height;
}

// Fills the map from the turning progress of a pixel at its relative position.
template <class Turn>
void fillMap(ThresholdMap& map, Turn const& turn)
{
    for (int y = 0; y < map.height; ++y) {
        std::uint16_t* row = map.row(y);
        double const v = shareY(y, map);
        for (int x = 0; x < map.width; ++x)
            row[x] = thresholdOf(turn(shareX(x, map), v));
    }
}

// The whole picture at one weight towards a colour, or through it from one picture to the other.
void drawThrough(std::uint8_t const colour[kBytesPerPixel], TransitionFrames const& frames, RowRange rows)
{
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    bool const first = progress < 0.5;
    int const weight = first ? weightOf(progress * 2.0) : weightOf(2.0 - progress * 2.0);
    for (int y = rows.begin; y < rows.end; ++y)
        mixRowTowards(first ? frames.from.row(y) : frames.to.row(y), colour, frames.out.row(y), frames.out.width, weight);
}

} // namespace

void drawCrossfade(SettingsTransitionCrossfade const&, TransitionFrames const& frames, RowRange rows)
{
    int const weight = weightOf(frames.progress);
    for (int y = rows.begin; y < rows.end; ++y)
        mixRowUniform(frames.from.row(y), frames.to.row(y), frames.out.row(y), frames.out.width, weight);
}

void drawFadeInFadeOut(SettingsTransitionFadeInFadeOut const&, TransitionFrames const& frames, RowRange rows)
{
    std::uint8_t const black[kBytesPerPixel] = {0, 0, 0, 255};
    drawThrough(black, frames, rows);
}

void drawFlash(SettingsTransitionFlash const&, TransitionFrames const& frames, RowRange rows)
{
    std::uint8_t const white[kBytesPerPixel] = {255, 255, 255, 255};
    drawThrough(white, frames, rows);
}

void buildWipe(SettingsTransitionWipe const& settings, ThresholdMap& map)
{
    map.softness = std::clamp(settings.GetSmoothWidth(), 0, kMaxSmoothWidth) / 4.0;
    switch (settings.direction) {
    case 0: fillMap(map, [](double, double v) { return 1.0 - v; }); break;
    case 1: fillMap(map, [](double, double v) { return v; }); break;
    case 2: fillMap(map, [](double u, double) { return 1.0 - u; }); break;
    case 4: fillMap(map, [](double u, double v) { return (2.0 - u - v) / 2.0; }); break;
    case 5: fillMap(map, [](double u, double v) { return (1.0 - u + v) / 2.0; }); break;
    case 6: fillMap(map, [](double u, double v) { return (1.0 + u - v) / 2.0; }); break;
    case 7: fillMap(map, [](double u, double v) { return (u + v) / 2.0; }); break;
    case 8: fillMap(map, [](double u, double v) { return std::max(u, v); }); break;
    case 9: fillMap(map, [](double u, double v) { return std::max(1.0 - u, v); }); break;
    default: fillMap(map, [](double u, double) { return u; }); break;
    }
}

void buildBarnDoor(SettingsTransitionBarnDoor const& settings, ThresholdMap& map)
{
    map.softness = 0.0;
    auto const fromMiddle = [](double share) { return std::abs(share - 0.5) * 2.0; };
    switch (settings.direction) {
    case 1: fillMap(map, [&](double, double v) { return 1.0 - fromMiddle(v); }); break;
    case 2: fillMap(map, [&](double u, double) { return 1.0 - fromMiddle(u); }); break;
    case 3: fillMap(map, [&](double u, double) { return fromMiddle(u); }); break;
    case 4: fillMap(map, [&](double u, double v) { return 1.0 - std::max(fromMiddle(u), fromMiddle(v)); }); break;
    case 5: fillMap(map, [&](double u, double v) { return std::max(fromMiddle(u), fromMiddle(v)); }); break;
    default: fillMap(map, [&](double, double v) { return fromMiddle(v); }); break;
    }
}

void buildCircle(SettingsTransitionCircle const& settings, ThresholdMap& map)
{
    map.softness = 0.0;
    double const aspect = static_cast<double>(map.width) / std::max(map.height, 1);
    double const cx = std::clamp(settings.center.x, 0.0, 1.0) * aspect;
    double const cy = std::clamp(settings.center.y, 0.0, 1.0);
    // The farthest corner from the centre is the last point the circle reaches.
    double const reach = std::hypot(std::max(cx, aspect - cx), std::max(cy, 1.0 - cy));
    bool const opening = settings.direction == 1;
    fillMap(map, [&](double u, double v) {
        double const distance = std::hypot(u * aspect - cx, v - cy) / reach;
        return opening ? distance : 1.0 - distance;
    });
}

void buildRadial(SettingsTransitionRadial const& settings, ThresholdMap& map)
{
    map.softness = 0.0;
    double const aspect = static_cast<double>(map.width) / std::max(map.height, 1);
    bool const clockwise = settings.direction != 1;
    fillMap(map, [&](double u, double v) {
        // The hand starts at twelve o'clock.
        double angle = std::atan2((u - 0.5) * aspect, 0.5 - v);
        if (angle < 0.0)
            angle += 2.0 * kPi;
        double const share = angle / (2.0 * kPi);
        return clockwise ? share : 1.0 - share;
    });
}

void buildBlinds(SettingsTransitionBlinds const&, ThresholdMap& map)
{
    map.softness = 0.0;
    fillMap(map, [](double, double v) {
        double const slat = v * kBlindSlats;
        return slat - std::floor(slat);
    });
}

void buildCross(SettingsTransitionCross const& settings, ThresholdMap& map)
{
    map.softness = 0.0;
    bool const diagonal = settings.cross2;
    fillMap(map, [diagonal](double u, double v) {
        double const dx = std::abs(u - 0.5) * 2.0;
        double const dy = std::abs(v - 0.5) * 2.0;
        if (!diagonal)
            return std::min(dx, dy);
        return std::abs(dx - dy);
    });
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
