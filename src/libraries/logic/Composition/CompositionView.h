#pragma once

#include "Composition/Details/ObjectViewBase.h"

namespace Composition {

// A view of compositions on their own, without their children (Composition::View adds those).
class CompositionView : public Details::ObjectViewBase
{
public:
    ~CompositionView() override = default;
};

} // namespace Composition
