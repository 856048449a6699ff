/*
 * Defines the serialization side of CountDown under the name "Capture::CountDown".
 */
#include "Capture/CountDown.h"

namespace Capture {

SERIALIZE_DEFINE_RECORD(CountDown, "Capture::CountDown")

} // namespace Capture
