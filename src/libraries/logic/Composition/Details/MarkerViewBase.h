#pragma once

#include "Composition/Marker.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Composition {
namespace Details {

// The marker view base: the view's callbacks renamed markerAdded, markerRemoved,
// markerChanged.
class MarkerViewBase : public ::Message::View<Composition::Marker>
{
    MESSAGE_VIEW_BASE_MEMBERS(marker, Composition::Marker)
};

} // namespace Details
} // namespace Composition

MESSAGE_EXTERN_RECORD_TEMPLATES(Composition::Marker)
