#pragma once

#include <set>

namespace Selection {

// A view's copy of the selection of objects of T. selected and unselected are disjoint and
// together make up selectable.
template <typename T>
struct Object
{
    std::set<T const*> selected;
    std::set<T const*> unselected;
    std::set<T const*> selectable;
};

} // namespace Selection
