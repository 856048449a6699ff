#pragma once

#include <string>

// The category ids of the stock transitions, in the order the collection shows them.
namespace Transition {

extern std::string const ALL;
extern std::string const ARTISTIC;
extern std::string const FADE;
extern std::string const CROSSBLUR;
extern std::string const CIRCLE;
extern std::string const BLOCKS;
extern std::string const GEOMETRIC;
extern std::string const RIPPLE;
extern std::string const WARP;
extern std::string const WIPE;
extern std::string const ZOOM;

} // namespace Transition
