#pragma once

namespace Zanvel {
namespace Proc {

// A point of a picture given as fractions of its width and height, 0 at the left or top edge
// and 1 at the right or bottom edge. The named centres are the four corners and the middle.
class RelativePoint
{
public:
    enum Centers
    {
        LEFT_TOP = 0,
        RIGHT_TOP = 1,
        LEFT_BOTTOM = 2,
        RIGHT_BOTTOM = 3,
        CENTER = 4,
    };

    explicit RelativePoint(Centers centre)
        : x(centre == RIGHT_TOP || centre == RIGHT_BOTTOM ? 1.0 : centre == CENTER ? 0.5 : 0.0)
        , y(centre == LEFT_BOTTOM || centre == RIGHT_BOTTOM ? 1.0 : centre == CENTER ? 0.5 : 0.0)
    {
    }

    RelativePoint(double relativeX, double relativeY) : x(relativeX), y(relativeY) {}

    double x;
    double y;
};

} // namespace Proc
} // namespace Zanvel
