/*
 * Holds the single macro expansion that defines Range as a creatable record.
 */
#include "Composition/Range.h"

#include "Composition/Object.h"

namespace Composition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Range, "Range")

} // namespace Composition
