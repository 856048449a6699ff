/*
 * Defines each category id string once, so code that files or looks up transitions shares one
 * value; initializers of other globals must not rely on these strings being built yet.
 */
#include "Transition/Categories.h"

namespace Transition {

std::string const ALL = "category_all";
std::string const ARTISTIC = "category_artistic";
std::string const FADE = "category_fade";
std::string const CROSSBLUR = "category_crossblur";
std::string const CIRCLE = "category_circle";
std::string const BLOCKS = "category_blocks";
std::string const GEOMETRIC = "category_geometric";
std::string const RIPPLE = "category_ripple";
std::string const WARP = "category_warp";
std::string const WIPE = "category_wipe";
std::string const ZOOM = "category_zoom";

} // namespace Transition
