#pragma once

#include "Composition/Details/MarkerViewBase.h"

namespace Composition {

// A view of composition markers.
class MarkerView : public Details::MarkerViewBase
{
public:
    ~MarkerView() override = default;
};

} // namespace Composition
