#pragma once

#include "Composition/Object.h"

#include "Message/ViewBase.h"

namespace Composition {
namespace Details {

// The composition view base: the view's callbacks renamed compositionAdded,
// compositionRemoved, compositionChanged.
MESSAGE_OBJECT_VIEW_BASE(composition, Composition::Object)

} // namespace Details
} // namespace Composition
