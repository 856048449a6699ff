/*
 * Defines the category ids; the header's extern declarations give them external linkage.
 */
#include "Title/Categories.h"

namespace Overlay {

std::string const ALL = "category_all";
std::string const BASIC = "category_basic";
std::string const ARTISTIC = "category_artistic";

} // namespace Overlay
