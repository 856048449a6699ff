#pragma once

#include "Title/OverlayPresetProvider.h"

#include <string>
#include <vector>

namespace Overlay {

// One stock title as the collection lists it.
struct StockTitle
{
    std::string const* id;
    std::string const* description;
    std::string const* category;
    // The title's one provider, made on first use and kept until the program ends.
    OverlayPresetProvider& (*provider)();
};

// The 25 stock titles in collection order: the artistic ones, then the basic ones.
std::vector<StockTitle> const& stockCatalogue();

} // namespace Overlay
