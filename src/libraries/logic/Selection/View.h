#pragma once

#include "Connection/View.h"
#include "Selection/Group.h"
#include "Selection/Object.h"

#include <algorithm>
#include <functional>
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

    // Reports what one notification of the table changed: first every object that became
    // selectable, then every unselection, every selection and every object that stopped being
    // selectable, each in ascending address order, then selectionChanged(nullptr) once.
    virtual void changed(Object<T> const* current, Change<T> const& change);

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
// table, notes what each notification of the table changed as it goes, and reports that to
// the owning view once. The table's diff comes in ascending address order, so the notes are
// in that order too.
template <class T>
class View<T>::Impl : public Connection::View<T, Group>
{
public:
    using Mirror = typename Connection::View<T, Group>::Mirror;

    // The three sets are the view's mirror.
    explicit Impl(View& owningView)
        : Message::Details::Agent(owningView.name)
        , Connection::View<T, Group>(typename Connection::View<T, Group>::WithoutMirror())
        , m_view(owningView)
    {
    }

private:
    // A report may commit again, which brings a nested notification with notes of its own.
    void changed(Mirror const* current) override
    {
        Change<T> change;
        Change<T>* const outer = std::exchange(m_change, &change);
        Connection::View<T, Group>::changed(current);
        m_change = outer;
        m_view.changed(&m_view.m_selection, change);
    }

    void sourceAdded(T const* object) override
    {
        m_view.m_selection.selectable.insert(object);
        m_view.m_selection.unselected.insert(object);
        m_change->added.push_back(object);
    }

    void connectionAdded(T const* object, Group const* group) override
    {
        if (group != m_view.m_group)
            return;
        m_view.m_selection.unselected.erase(object);
        m_view.m_selection.selected.insert(object);
        m_change->selected.push_back(object);
    }

    void connectionRemoved(T const* object, Group const* group) override
    {
        if (group != m_view.m_group)
            return;
        m_view.m_selection.selected.erase(object);
        m_view.m_selection.unselected.insert(object);
        m_change->unselected.push_back(object);
    }

    void sourceRemoved(T const* object) override
    {
        m_view.m_selection.selectable.erase(object);
        m_view.m_selection.selected.erase(object);
        m_view.m_selection.unselected.erase(object);
        m_change->removed.push_back(object);
    }

    View& m_view;
    // The notes of the notification being replayed; GUI thread only, like the whole view.
    Change<T>* m_change = nullptr;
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

// The occurrences are counted in one sorted list, each run of one object summed.
template <class T>
template <class Iterator>
typename View<T>::Chain View<T>::observeChanges(Iterator first, Iterator last, Iterator previousFirst, Iterator previousLast)
{
    std::vector<std::pair<T const*, int>> occurrences;
    for (; previousFirst != previousLast; ++previousFirst)
        occurrences.emplace_back(*previousFirst, -1);
    for (; first != last; ++first)
        occurrences.emplace_back(*first, 1);
    auto const before = [](auto const& a, auto const& b) { return std::less<T const*>()(a.first, b.first); };
    std::sort(occurrences.begin(), occurrences.end(), before);

    auto chain = m_impl.change();
    for (auto run = occurrences.cbegin(); run != occurrences.cend();)
    {
        T const* const object = run->first;
        int count = 0;
        for (; run != occurrences.cend() && run->first == object; ++run)
            count += run->second;
        if (count > 0)
            chain->addSource(object);
        else if (count < 0)
            chain->removeSource(object);
    }
    return Chain(std::move(chain), m_group);
}

// The notes are taken whole before any is reported: a report may change the selection.
template <class T>
void View<T>::changed(Object<T> const*, Change<T> const& change)
{
    for (T const* object : change.added)
        selectableAdded(object);
    for (T const* object : change.unselected)
        selected(object, false);
    for (T const* object : change.selected)
        selected(object, true);
    for (T const* object : change.removed)
        selectableRemoved(object);
    selectionChanged(nullptr);
}

} // namespace Selection
