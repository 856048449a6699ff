/*
 * Supplies the drag-and-drop type of title presets and their comparison.
 */
#include "Title/Preset.h"

#include <algorithm>

namespace StaticData {
QString const overlayMimeType = QStringLiteral("x-application/OverlayPreset-serialized");
} // namespace StaticData

namespace Overlay {

QString const& Preset::mimeType = StaticData::overlayMimeType;

SERIALIZE_DEFINE_CREATABLE_RECORD(Preset, "Overlay::Preset")

bool operator==(Preset const& a, Preset const& b)
{
    if (&a == &b)
        return true;
    // The sizes must be compared first: this std::equal reads as many items from b as a has, and
    // would run past a shorter b.
    return a.items.size() == b.items.size() && std::equal(a.items.begin(), a.items.end(), b.items.begin())
        && a.scriptId == b.scriptId && fuzzyEqual(a.scriptSpeed, b.scriptSpeed);
}

bool operator!=(Preset const& a, Preset const& b)
{
    return !(a == b);
}

} // namespace Overlay
