#pragma once

#include <set>
#include <vector>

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

// What one notification changed in a view's selection, each list in ascending address order:
// the objects that became selectable, that were unselected (also on their way out), that were
// selected, and that stopped being selectable.
template <typename T>
struct Change
{
    std::vector<T const*> added;
    std::vector<T const*> unselected;
    std::vector<T const*> selected;
    std::vector<T const*> removed;

    bool selectionDiffers() const
    {
        return !unselected.empty() || !selected.empty();
    }
};

} // namespace Selection
