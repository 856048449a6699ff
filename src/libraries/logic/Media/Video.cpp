/*
 * Expands the macro that defines Video as a creatable record.
 */
#include "Media/Video.h"

namespace Media {

SERIALIZE_DEFINE_CREATABLE_RECORD(Video, "Video")

} // namespace Media
