/*
 * Registers Slide as a creatable serialization record under a fixed name.
 */
#include "Slideshow/Slide.h"

#include "Media/File.h"

namespace Slideshow {

SERIALIZE_DEFINE_CREATABLE_RECORD(Slide, "Slideshow::Slide")

} // namespace Slideshow
