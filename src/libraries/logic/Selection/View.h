#pragma once

#include "Connection/View.h"
#include "Selection/Group.h"
#include "Selection/Object.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Selection {

// The selection of objects of T as one view sees it. An object is selectable while the
// view's connection table lists it and selected while its entry holds the view's group;
// the synchronizer shares the links of all selection views, so every view that lists an
// object sees the same selection state for it. The class that holds the view builds its
// agent.
template <class T>
class View : protected virtual Message::Details::Agent
{
public:
    class Chain;

    // The group that every selection of T is made with.
    static Group const* defaultGroup()
    {
        static Group const group;
        return &group;
    }

    Chain change();
    Chain selectionChange();

    // Makes the selectable objects follow a container, given its current and its previous
    // contents: objects that appear become selectable (with the selection that other views
    // gave them), objects that disappear stop being selectable, and the others keep their
    // state. Occurrences are counted, so duplicates are allowed. The change commits when the
    // chain returned ends, so that the caller can select in the same change.
    template <class Iterator>
    Chain observeChanges(Iterator first, Iterator last, Iterator previousFirst, Iterator previousLast);

    Object<T> const& selection() const
    {
        return m_selection;
    }

    Group const* group() const
    {
        return m_group;
    }

protected:
    View();
    View(View const&) = delete;
    View& operator=(View const&) = delete;

    // Reports the difference of two selections: first every object that became selectable,
    // then every unselection, every selection and every object that stopped being
    // selectable, each in ascending address order, then selectionChanged(nullptr) once.
    virtual void changed(Object<T> const* current, Object<T> const* old);

    virtual void selectableAdded(T const*)
    {
    }

    virtual void selected(T const*, bool)
    {
    }

    virtual void selectableRemoved(T const*)
    {
    }

    virtual void selectionChanged(T const*)
    {
        selectionChanged();
    }

    virtual void selectionChanged()
    {
    }

private:
    class Impl;

    Group const* const m_group;
    Object<T> m_selection;
    Impl m_impl;
};

// The connection view behind a selection: it keeps the owning view's sets in step with the
// table and reports every notification of the table to it once.
template <class T>
class View<T>::Impl : public Connection::View<T, Group>
{
public:
    using Mirror = typename Connection::View<T, Group>::Mirror;

    explicit Impl(View& owningView)
        : Message::Details::Agent(owningView.name)
        , m_view(owningView)
    {
    }

private:
    void changed(Mirror const* current, Mirror const* old) override
    {
        Object<T> const before = m_view.m_selection;
        Connection::View<T, Group>::changed(current, old);
        m_view.changed(&m_view.m_selection, &before);
    }

    void sourceAdded(T const* object) override
    {
        m_view.m_selection.selectable.insert(object);
        m_view.m_selection.unselected.insert(object);
    }

    void connectionAdded(T const* object, Group const* group) override
    {
        if (group != m_view.m_group)
            return;
        m_view.m_selection.unselected.erase(object);
        m_view.m_selection.selected.insert(object);
    }

    void connectionRemoved(T const* object, Group const* group) override
    {
        if (group != m_view.m_group)
            return;
        m_view.m_selection.selected.erase(object);
        m_view.m_selection.unselected.insert(object);
    }

    void sourceRemoved(T const* object) override
    {
        m_view.m_selection.selectable.erase(object);
        m_view.m_selection.selected.erase(object);
        m_view.m_selection.unselected.erase(object);
    }

    View& m_view;
};

// A scoped edit of the selection; it commits once when it ends (a moved-from chain commits
// nothing). Objects without an entry get one, so selecting or unselecting any object is
// allowed.
template <class T>
class View<T>::Chain
{
public:
    Chain(Chain&&) = default;

    Chain& select(T const* object)
    {
        m_tableChain->addConnection(object, m_group);
        return *this;
    }

    Chain& unselect(T const* object)
    {
        m_tableChain->removeConnection(object, m_group);
        return *this;
    }

private:
    friend class View;

    Chain(typename Connection::View<T, Group>::Chain tableChain, Group const* group)
        : m_tableChain(std::move(tableChain))
        , m_group(group)
    {
    }

    typename Connection::View<T, Group>::Chain m_tableChain;
    Group const* m_group;
};

template <class T>
View<T>::View()
    : m_group(defaultGroup())
    , m_impl(*this)
{
}

template <class T>
typename View<T>::Chain View<T>::change()
{
    return Chain(m_impl.change(), m_group);
}

template <class T>
typename View<T>::Chain View<T>::selectionChange()
{
    return change();
}

template <class T>
template <class Iterator>
typename View<T>::Chain View<T>::observeChanges(Iterator first, Iterator last, Iterator previousFirst, Iterator previousLast)
{
    std::map<T const*, int> counts;
    for (; previousFirst != previousLast; ++previousFirst)
        --counts[*previousFirst];
    for (; first != last; ++first)
        ++counts[*first];

    auto chain = m_impl.change();
    for (auto const& [object, count] : counts)
    {
        if (count > 0)
            chain->addSource(object);
        else if (count < 0)
            chain->removeSource(object);
    }
    return Chain(std::move(chain), m_group);
}

namespace Details {

// The objects of one ordered set that another lacks, in the sets' order: one walk over both.
template <class T>
std::vector<T const*> missingFrom(std::set<T const*> const& of, std::set<T const*> const& without)
{
    std::vector<T const*> missing;
    auto other = without.cbegin();
    auto const before = without.key_comp();
    for (T const* object : of)
    {
        while (other != without.cend() && before(*other, object))
            ++other;
        if (other == without.cend() || *other != object)
            missing.push_back(object);
    }
    return missing;
}

} // namespace Details

// The differences are taken before any is reported: a report may change the selection.
template <class T>
void View<T>::changed(Object<T> const* current, Object<T> const* old)
{
    std::vector<T const*> const added = Details::missingFrom(current->selectable, old->selectable);
    std::vector<T const*> const unselected = Details::missingFrom(old->selected, current->selected);
    std::vector<T const*> const newlySelected = Details::missingFrom(current->selected, old->selected);
    std::vector<T const*> const removed = Details::missingFrom(old->selectable, current->selectable);
    for (T const* object : added)
        selectableAdded(object);
    for (T const* object : unselected)
        selected(object, false);
    for (T const* object : newlySelected)
        selected(object, true);
    for (T const* object : removed)
        selectableRemoved(object);
    selectionChanged(nullptr);
}

} // namespace Selection
