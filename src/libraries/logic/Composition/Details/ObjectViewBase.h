#pragma once

#include "Composition/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Composition {
namespace Details {

// The composition view base: the view's callbacks renamed compositionAdded,
// compositionRemoved, compositionChanged.
MESSAGE_OBJECT_VIEW_BASE(composition, Composition::Object)

} // namespace Details
} // namespace Composition

MESSAGE_EXTERN_RECORD_TEMPLATES(Composition::Object)
