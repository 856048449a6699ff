#pragma once

#include <string>

// The category ids of the stock titles, in the order the collection shows them.
namespace Overlay {

extern std::string const ALL;
extern std::string const BASIC;
extern std::string const ARTISTIC;

} // namespace Overlay
