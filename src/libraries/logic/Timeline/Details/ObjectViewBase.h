#pragma once

#include "Timeline/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Timeline {
namespace Details {

// The timeline view base: the view's callbacks renamed timelineAdded, timelineRemoved,
// timelineChanged.
MESSAGE_OBJECT_VIEW_BASE(timeline, Timeline::Object)

} // namespace Details

// The name classes give the base where they derive from it.
using ObjectView = Details::ObjectViewBase;

} // namespace Timeline

MESSAGE_EXTERN_RECORD_TEMPLATES(Timeline::Object)
