/*
 * Collects what a concrete title states into one preset; tag and description must be set before
 * preset() runs.
 */
#include "Title/OverlayPresetProvider.h"

namespace Overlay {

Preset* OverlayPresetProvider::preset()
{
    m_preset.scriptId = scriptId();
    m_preset.scriptSpeed = scriptSpeed();
    m_preset.tag = tag;
    m_preset.description = description;
    // Items add to those already held, so a second call would repeat them.
    for (Item const& item : items())
        m_preset.items.push_back(item);
    return &m_preset;
}

} // namespace Overlay
