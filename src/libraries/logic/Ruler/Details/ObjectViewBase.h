#pragma once

#include "Ruler/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Ruler {
namespace Details {

// The ruler view base: the view's callbacks renamed rulerAdded, rulerRemoved, rulerChanged.
MESSAGE_OBJECT_VIEW_BASE(ruler, Ruler::Object)

} // namespace Details
} // namespace Ruler

MESSAGE_EXTERN_RECORD_TEMPLATES(Ruler::Object)
