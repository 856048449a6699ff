#pragma once

#include "EditorCollection/Details/ContainerViewBase.h"

#include "Selection/View.h"

#include <deque>

namespace EditorCollection {

// A view of collections of items of type T that turns each arrival, change and departure of
// a container into item callbacks: the item sequence changed, items gained or lost
// occurrences (each listed once, in address order), the category list changed, the statuses
// changed. Pictures, descriptions, category items and the stock flag raise none of them.
// While `selectionFollowsItems` is set the selectable items of the view's selection follow
// the items of the containers. The class that derives from it names the message agent.
template <class T>
class View
    : public Details::ContainerViewBase<Container<T>>
    , public Selection::View<T>
{
public:
    using Items = std::deque<T const*>;

    View() = default;

    bool selectionFollowsItems = true;

protected:
    using Details::ContainerViewBase<Container<T>>::changed;
    using Selection::View<T>::changed;

    // Compares `before` with `after`; `container` is the container that changed.
    void changed(Container<T> const* container, Container<T> const* before, Container<T> const* after) override;

    virtual void itemsChanged(Container<T> const*)
    {
    }

    virtual void itemsAdded(Items const&)
    {
    }

    virtual void itemsRemoved(Items const&)
    {
    }

    virtual void categoriesChanged()
    {
    }

    virtual void itemsStatusChanged()
    {
    }
};

} // namespace EditorCollection

// The views and their bases are made once, in View.cpp, for the four kinds of stock
// collections.
#define EDITOR_COLLECTION_VIEW_TEMPLATES(kind, T)                                                \
    kind template class EditorCollection::Details::ContainerViewBase<EditorCollection::Container<T>>; \
    kind template class Connection::View<T, Selection::Group>;                                   \
    kind template class Selection::View<T>;                                                      \
    kind template class EditorCollection::View<T>;

EDITOR_COLLECTION_VIEW_TEMPLATES(extern, Transition::Object)
EDITOR_COLLECTION_VIEW_TEMPLATES(extern, Overlay::Preset)
EDITOR_COLLECTION_VIEW_TEMPLATES(extern, Effect::Object)
EDITOR_COLLECTION_VIEW_TEMPLATES(extern, Import::Object)

