#include "Zanvel/Proc/Kernels/PushesAndSlides.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// How far a picture has moved: what is left of the way, in whole pixels, is cut short.
int travelled(double progress, int length)
{
    return length - static_cast<int>((1.0 - std::clamp(progress, 0.0, 1.0)) * length);
}

// Copies `count` pixels of `source` row `sourceY` from column `sourceX` to `out` row `y` at `x`.
void copySpan(FrameView const& source, int sourceX, int sourceY, MutableFrameView const& out, int x, int y, int count)
{
    if (count <= 0)
        return;
    copyRow(source.row(sourceY) + sourceX * kBytesPerPixel, out.row(y) + x * kBytesPerPixel, count);
}

// The incoming picture lies over the outgoing one shifted by (dx, dy); where it does not reach,
// the outgoing one shows, itself shifted by (fromDx, fromDy) (0 for a slide, which covers it).
// Both shifts together always leave the outgoing picture's pixels inside it.
void drawShifted(TransitionFrames const& frames, RowRange rows, int dx, int dy, int fromDx, int fromDy)
{
    int const width = frames.out.width;
    int const height = frames.out.height;
    for (int y = rows.begin; y < rows.end; ++y) {
        int const toY = y - dy;
        int const fromY = std::clamp(y - fromDy, 0, height - 1);
        bool const toRow = toY >= 0 && toY < height;
        int const toBegin = toRow ? std::clamp(dx, 0, width) : width;
        int const toEnd = toRow ? std::clamp(dx + width, 0, width) : width;
        copySpan(frames.from, std::clamp(-fromDx, 0, width - 1), fromY, frames.out, 0, y, toBegin);
        copySpan(frames.to, toBegin - dx, toY, frames.out, toBegin, y, toEnd - toBegin);
        copySpan(frames.from, std::clamp(toEnd - fromDx, 0, width - 1), fromY, frames.out, toEnd, y, width - toEnd);
    }
}

} // namespace

void drawPush(SettingsTransitionPush const& settings, TransitionFrames const& frames, RowRange rows)
{
    int const width = frames.out.width;
    int const height = frames.out.height;
    int const across = travelled(frames.progress, width);
    int const down = travelled(frames.progress, height);
    switch (settings.GetDir()) {
    case SettingsTransitionPush::RIGHT: drawShifted(frames, rows, across - width, 0, across, 0); break;
    case SettingsTransitionPush::DOWN: drawShifted(frames, rows, 0, down - height, 0, down); break;
    case SettingsTransitionPush::UP: drawShifted(frames, rows, 0, height - down, 0, -down); break;
    default: drawShifted(frames, rows, width - across, 0, -across, 0); break;
    }
}

void drawSlide(SettingsTransitionSlide const& settings, TransitionFrames const& frames, RowRange rows)
{
    int const width = frames.out.width;
    int const height = frames.out.height;
    int const across = travelled(frames.progress, width);
    int const down = travelled(frames.progress, height);
    // Which way the incoming picture moves: -1, 0 or 1 across and down.
    static int const moves[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    int const direction = std::clamp(settings.direction, 0, 7);
    int const mx = moves[direction][0];
    int const my = moves[direction][1];
    drawShifted(frames, rows, mx * (across - width), my * (down - height), 0, 0);
}

void drawSlidingDoor(SettingsTransitionSlidingDoor const& settings, TransitionFrames const& frames, RowRange rows)
{
    int const width = frames.out.width;
    int const height = frames.out.height;
    bool const vertical = settings.direction != 1;
    int const half = vertical ? width / 2 : height / 2;
    int const opened = travelled(frames.progress, vertical ? width - half : height - half);
    for (int y = rows.begin; y < rows.end; ++y) {
        if (!vertical) {
            // The upper half moves up, the lower one down; the incoming picture lies between.
            int const sourceY = y < half ? y + opened : y - opened;
            bool const door = y < half ? sourceY < half : sourceY >= half;
            copySpan(door ? frames.from : frames.to, 0, door ? sourceY : y, frames.out, 0, y, width);
            continue;
        }
        int const leftDoor = std::max(half - opened, 0);
        int const rightDoor = std::min(half + opened, width);
        copySpan(frames.from, opened, y, frames.out, 0, y, leftDoor);
        copySpan(frames.to, leftDoor, y, frames.out, leftDoor, y, rightDoor - leftDoor);
        copySpan(frames.from, half, y, frames.out, rightDoor, y, width - rightDoor);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
