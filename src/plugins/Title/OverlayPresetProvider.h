#pragma once

#include "Title/Preset.h"

#include <QList>

#include <string>

namespace Overlay {

// A stock title: states its script, the script's speed and its items, and assembles them into
// the preset it owns. The registrator keeps one of each for the whole run.
class OverlayPresetProvider
{
public:
    OverlayPresetProvider() = default;
    virtual ~OverlayPresetProvider() = default;

    OverlayPresetProvider(OverlayPresetProvider const&) = delete;
    OverlayPresetProvider& operator=(OverlayPresetProvider const&) = delete;

    // Fills the owned preset from the script, speed, tag, description and items (appended)
    // and returns it; it lives as long as the provider.
    Preset* preset();

    std::string tag;
    std::string description;

protected:
    virtual QList<Item> items() const = 0;
    virtual std::string scriptId() const = 0;
    virtual double scriptSpeed() const = 0;

private:
    Preset m_preset;
};

} // namespace Overlay
