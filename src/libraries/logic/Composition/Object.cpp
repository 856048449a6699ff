#include "Composition/Object.h"

#include "Media/Audio.h"
#include "Media/Video.h"

namespace Composition {

SERIALIZE_DEFINE_CREATABLE_RECORD(Object, "Composition::Object")

} // namespace Composition
