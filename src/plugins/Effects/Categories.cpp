/*
 * Defines each category id once for the whole program; catalogue entries point at these strings,
 * so they have to stay long-lived objects.
 */
#include "Effects/Categories.h"

namespace Effect {

std::string const ALL = "category_all";
std::string const ADD_NOISE = "category_add_noise";
std::string const ADJUST = "category_adjust";
std::string const ARTISTIC = "category_artistic";
std::string const BLUR = "category_blur";
std::string const FLYING_OBJECTS = "category_flying_objects";
std::string const MOSAIC = "category_mosaic";
std::string const RETRO_MOVIE = "category_retro_movie";

} // namespace Effect
