#pragma once

#include "Composition/Range.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Composition {
namespace Details {

// The range view base: the view's callbacks renamed rangeAdded, rangeRemoved, rangeChanged.
class RangeViewBase : public ::Message::View<Composition::Range>
{
    MESSAGE_VIEW_BASE_MEMBERS(range, Composition::Range)
};

} // namespace Details
} // namespace Composition

MESSAGE_EXTERN_RECORD_TEMPLATES(Composition::Range)
