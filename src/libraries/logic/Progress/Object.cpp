/*
 * Supplies the out-of-line serialization part of the progress record, under its stored name.
 */
#include "Progress/Object.h"

namespace Progress {

SERIALIZE_DEFINE_RECORD(Object, "Progress::Object")

} // namespace Progress
