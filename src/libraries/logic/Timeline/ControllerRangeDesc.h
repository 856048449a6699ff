#pragma once

#include "Timeline/Controller.h"

#include <tuple>

namespace Timeline {

// Where one range of a timeline's composition is wanted: its span, layer and stacking.
struct Controller::RangeDesc
{
    long long from = 0;
    long long to = 0;
    int level = 0;
    int zValue = 0;

    bool operator<(RangeDesc const& other) const
    {
        return std::tie(from, to, level, zValue) < std::tie(other.from, other.to, other.level, other.zValue);
    }

    bool operator==(RangeDesc const& other) const
    {
        return from == other.from && to == other.to && level == other.level && zValue == other.zValue;
    }

    bool operator!=(RangeDesc const& other) const
    {
        return !(*this == other);
    }
};

} // namespace Timeline
