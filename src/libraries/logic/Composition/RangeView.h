#pragma once

#include "Composition/Details/RangeViewBase.h"

namespace Composition {

// A view of composition ranges.
class RangeView : public Details::RangeViewBase
{
public:
    ~RangeView() override = default;
};

} // namespace Composition
