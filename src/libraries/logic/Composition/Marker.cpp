/*
 * Treats no marker change as significant, whatever the two records hold.
 */
#include "Composition/Marker.h"

namespace Composition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Marker, "Marker")

bool Marker::isSignificantChange(Marker const*, Marker const*)
{
    return false;
}

} // namespace Composition
