#include "Zanvel/Proc/Kernels/Wipes.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// The soft widths that settings may ask for, in quarters of the picture.
int constexpr kMaxSmoothWidth = 8;
int constexpr kBlindSlats = 10;

// Where a pixel lies as a share of the picture: its left or top edge, 0 .. 1.
template <class Turn>
void fillMap(ThresholdMap& map, Turn const& turn)
{
    for (int y = 0; y < map.height; ++y) {
        std::uint16_t* row = map.row(y);
        double const v = static_cast<double>(y) / map.height;
        for (int x = 0; x < map.width; ++x)
            row[x] = thresholdOf(turn(static_cast<double>(x) / map.width, v));
    }
}

// The whole picture through one colour: the outgoing picture turns into the colour while the
// incoming one comes out of it, the two overlapping in the middle of the transition.
void drawThrough(std::uint8_t const colour[kBytesPerPixel], TransitionFrames const& frames, RowRange rows)
{
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const remaining = 1.0 - progress;
    double const phase = 0.2;
    double const leaving = smoothStep((remaining - (1.0 - phase)) / phase);
    double const arriving = smoothStep((remaining - phase) / (1.0 - phase));
    // out = from * kFrom + to * kTo + colour * the rest.
    int const kFrom = weightOf(remaining * leaving);
    int const kTo = weightOf(progress * (1.0 - arriving));
    int const kColour = kWeightOne - kFrom - kTo;
    // The colour's share of every channel, with the rounding, once for all pixels.
    int tint[kBytesPerPixel];
    for (int channel = 0; channel < kBytesPerPixel; ++channel)
        tint[channel] = colour[channel] * kColour + kWeightOne / 2;
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* __restrict a = frames.from.row(y);
        std::uint8_t const* __restrict b = frames.to.row(y);
        std::uint8_t* __restrict out = frames.out.row(y);
        for (int pixel = 0; pixel < frames.out.width * kBytesPerPixel; pixel += kBytesPerPixel) {
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                int const index = pixel + channel;
                out[index] = static_cast<std::uint8_t>((a[index] * kFrom + b[index] * kTo + tint[channel]) >> kWeightShift);
            }
        }
    }
}

} // namespace

void drawCrossfade(SettingsTransitionCrossfade const&, TransitionFrames const& frames, RowRange rows)
{
    int const weight = weightOf(frames.progress);
    for (int y = rows.begin; y < rows.end; ++y)
        mixRowUniformFastest(frames.from.row(y), frames.to.row(y), frames.out.row(y), frames.out.width, weight);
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
    // A soft edge that runs right or down reaches a pixel by its far edge.
    double const across = map.softness > 0.0 ? 1.0 / map.width : 0.0;
    double const down = map.softness > 0.0 ? 1.0 / map.height : 0.0;
    switch (settings.direction) {
    case 0: fillMap(map, [](double, double v) { return 1.0 - v; }); break;
    case 1: fillMap(map, [down](double, double v) { return v + down; }); break;
    case 2: fillMap(map, [](double u, double) { return 1.0 - u; }); break;
    case 4: fillMap(map, [](double u, double v) { return (2.0 - u - v) / 2.0; }); break;
    case 5: fillMap(map, [](double u, double v) { return (1.0 - u + v) / 2.0; }); break;
    case 6: fillMap(map, [](double u, double v) { return (1.0 + u - v) / 2.0; }); break;
    case 7: fillMap(map, [](double u, double v) { return (u + v) / 2.0; }); break;
    // The corner wipes leave the outgoing picture a rectangle that withdraws into the lower
    // right or lower left corner.
    case 8: fillMap(map, [](double u, double v) { return std::min(u, v); }); break;
    case 9: fillMap(map, [](double u, double v) { return std::min(1.0 - u, v); }); break;
    default: fillMap(map, [across](double u, double) { return u + across; }); break;
    }
}

void buildBarnDoor(SettingsTransitionBarnDoor const& settings, ThresholdMap& map)
{
    // The doors open softly over the whole half picture.
    map.softness = 1.0;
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
    // The circle's edge is soft over a third of the way from the centre to the farthest corner.
    map.softness = 0.5;
    double const cx = std::floor(std::clamp(settings.center.x, 0.0, 1.0) * map.width);
    double const cy = std::floor(std::clamp(settings.center.y, 0.0, 1.0) * map.height);
    double const reach = std::max(1.0, std::hypot(std::max(cx, map.width - cx), std::max(cy, map.height - cy)));
    bool const opening = settings.direction == 1;
    fillMap(map, [&](double u, double v) {
        double const distance = std::min(std::hypot(u * map.width - cx, v * map.height - cy) / reach, 1.0);
        return opening ? (distance + 0.5) / 2.0 : (1.5 - distance) / 2.0;
    });
}

void buildRadial(SettingsTransitionRadial const& settings, ThresholdMap& map)
{
    // The hand is soft over a radian behind it and starts at twelve o'clock.
    double const sweep = 2.5 * kPi;
    map.softness = 1.0 / (sweep - 1.0);
    double const cx = std::floor(map.width / 2.0);
    double const cy = std::floor(map.height / 2.0);
    double const mirror = settings.direction == 1 ? -1.0 : 1.0;
    fillMap(map, [&](double u, double v) {
        double const angle = std::atan2(mirror * (u * map.width - cx), v * map.height - cy);
        return (1.25 * kPi - angle) * map.softness;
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
