#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <string>

namespace Zanvel {
namespace Proc {

// The resize step of a preset's video stream, kept in the stream's property set under CLASS_ID
// with the integer children "type" (SettingsResizer::RESIZE_TYPE_NONE or _FIXED_FRAME),
// "method" (a SettingsResizer resize mode), "width", "height", "aspectX" and "aspectY".
class IFilterResize
{
public:
    static inline std::string const CLASS_ID = "FilterResize";

    // The resizer settings of such a property set; missing or out-of-range values keep the
    // defaults (no resize, letterbox, 1:1), sizes are bounded to 16384.
    static SettingsResizer Property2Settings(Core::Property const& property);
};

} // namespace Proc
} // namespace Zanvel
