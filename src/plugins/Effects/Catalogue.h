#pragma once

#include "Effect/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Effect {

// One stock preset: an effect of its kind with its name id, description id and field values,
// and the category it is shown in besides "category_all".
struct CatalogueEntry
{
    std::unique_ptr<Object> preset;
    std::string const* category;
};

// The stock presets in catalogue order. They are made on first use and kept, at the same
// addresses, until the end of the run.
std::vector<CatalogueEntry> const& catalogue();

} // namespace Effect
