/*
 * Breaks one container change down into item callbacks by comparing the two snapshots. The
 * selection is brought up to date first, then the sequence, gains and losses, categories and
 * statuses are reported in that order.
 */
#include "EditorCollection/View.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <map>

namespace EditorCollection {

template <class T>
void View<T>::changed(Container<T> const* container, Container<T> const* before, Container<T> const* after)
{
    if (selectionFollowsItems)
    {
        this->observeChanges(container->items.begin(), container->items.end(), before->items.begin(),
                             before->items.end());
    }
    if (before->items != after->items)
        itemsChanged(container);

    // Net occurrences per item: from a, a, b to a, c the counts are a -1, b -1, c +1, so c is
    // added while a and b are removed. A pure reorder leaves zeros and raises only itemsChanged.
    std::map<T const*, int> counts;
    for (T const* item : before->items)
        --counts[item];
    for (T const* item : after->items)
        ++counts[item];
    Items added;
    Items removed;
    for (auto const& [item, count] : counts)
    {
        if (count > 0)
            added.push_back(item);
        else if (count < 0)
            removed.push_back(item);
    }
    if (!added.empty())
        itemsAdded(added);
    if (!removed.empty())
        itemsRemoved(removed);

    if (before->categories != after->categories)
        categoriesChanged();
    if (before->item2status != after->item2status)
        itemsStatusChanged();
}

} // namespace EditorCollection

EDITOR_COLLECTION_VIEW_TEMPLATES(, Transition::Object)
EDITOR_COLLECTION_VIEW_TEMPLATES(, Overlay::Preset)
EDITOR_COLLECTION_VIEW_TEMPLATES(, Effect::Object)
EDITOR_COLLECTION_VIEW_TEMPLATES(, Import::Object)
