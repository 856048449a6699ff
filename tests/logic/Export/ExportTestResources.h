#pragma once

#include "Zanvel/Core/Property.h"

#include <QString>

#include <string>

// The resources of the export tests: the application's preset files beside a customization
// whose support link holds a percent sign. PELORIN_RESOURCES points here for the whole program.
QString exportTestResources();

// Points PELORIN_RESOURCES at another folder while it lives (a folder of test presets, or one
// without preset files); the shared folder again afterwards.
class ResourcesOverride
{
public:
    explicit ResourcesOverride(QString const& folder);
    ~ResourcesOverride();
};

// Writes a preset file (the presets as children of one tree) and an order file into `folder`.
void writePresetFiles(QString const& folder, Zanvel::Core::Property const& presets,
                      Zanvel::Core::Property const& order);
