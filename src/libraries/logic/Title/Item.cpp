/*
 * Compares title items, with a tolerance for widths and radii.
 */
#include "Title/Item.h"

#include <algorithm>
#include <cmath>

namespace Overlay {

SERIALIZE_DEFINE_CREATABLE_RECORD(Item, "Overlay::Item")

bool fuzzyEqual(double a, double b)
{
    // Near zero the relative test below is too strict: 0 and 1e-13 would differ, as the smaller
    // size is 0.
    double const tiny = 1e-12;
    if (std::abs(a) <= tiny && std::abs(b) <= tiny)
        return true;
    // For 1000 and a value 1e-10 above it, 100 <= 1000 holds: equal. A NaN equals nothing.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

namespace {

bool sameOutline(Types::Pen const& a, Types::Pen const& b)
{
    return a.color == b.color && a.width == b.width && a.enabled == b.enabled;
}

} // namespace

bool operator==(Item const& a, Item const& b)
{
    if (&a == &b)
        return true;
    return a.type == b.type && a.text == b.text && a.transform.toQTransform() == b.transform.toQTransform()
        && a.scriptRole == b.scriptRole && a.editTime == b.editTime && sameOutline(a.outline, b.outline)
        && fuzzyEqual(a.textWidth, b.textWidth) && fuzzyEqual(a.arcRadius, b.arcRadius);
}

bool operator!=(Item const& a, Item const& b)
{
    return !(a == b);
}

} // namespace Overlay
