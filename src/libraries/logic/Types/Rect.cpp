/*
 * Builds rectangles and compares them edge by edge with a tolerance.
 */
#include "Types/Rect.h"

#include <algorithm>
#include <cmath>

namespace Types {

SERIALIZE_DEFINE_CREATABLE_RECORD(Rect, "Types::Rect")

namespace {

bool edgesEqual(double x, double y)
{
    double const nearZero = 1e-12;
    double const absX = std::fabs(x);
    double const absY = std::fabs(y);
    // The relative test below fails beside zero: for 0 and 1e-13 it would ask 0.1 <= 0.
    if (absX <= nearZero && absY <= nearZero)
        return true;
    // For 1 and 1 + 5e-13 this is about 0.5 <= 1, so equal.
    return std::fabs(x - y) * 1e12 <= std::min(absX, absY);
}

} // namespace

Rect::Rect(double left, double top, double right, double bottom)
    : left(left)
    , top(top)
    , right(right)
    , bottom(bottom)
{
}

bool operator==(Rect const& a, Rect const& b)
{
    // A rectangle equals itself even with NaN edges.
    if (&a == &b)
        return true;
    return edgesEqual(a.left, b.left) && edgesEqual(a.top, b.top) && edgesEqual(a.right, b.right)
        && edgesEqual(a.bottom, b.bottom);
}

} // namespace Types
