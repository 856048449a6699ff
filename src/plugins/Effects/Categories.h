#pragma once

#include <string>

// The category ids of the stock effects, in the order the collection shows them.
namespace Effect {

extern std::string const ALL;
extern std::string const ADD_NOISE;
extern std::string const ADJUST;
extern std::string const ARTISTIC;
extern std::string const BLUR;
extern std::string const FLYING_OBJECTS;
extern std::string const MOSAIC;
extern std::string const RETRO_MOVIE;

} // namespace Effect
