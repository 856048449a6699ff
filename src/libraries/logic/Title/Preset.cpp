#include "Title/Preset.h"

namespace Overlay {

SERIALIZE_DEFINE_CREATABLE_RECORD(Preset, "Overlay::Preset")

} // namespace Overlay
