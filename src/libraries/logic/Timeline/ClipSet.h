/*
 * Names a set of distinct clips, ordered by their addresses.
 */
#pragma once

#include <set>

namespace Timeline {

class Clip;

using ClipSet = std::set<Clip const*>;

} // namespace Timeline
