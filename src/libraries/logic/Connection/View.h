#pragma once

#include "Connection/Object.h"
#include "Connection/RawObject.h"
#include "Connection/RawView.h"

#include "Zanvel/Util/ScopedFunctionCall.h"

#include <set>
#include <typeinfo>
#include <utility>

namespace Connection {

// Takes part in the links from objects of A to objects of B. The view keeps one table of
// its own, edits it through chains that commit when they end, and hears of every change of
// the table (its own commits and links that other views made for its sources) as typed
// callbacks. The class that holds the view builds its agent.
template <class A, class B>
class View : public RawView
{
public:
    using Mirror = Object<A, B>;
    using Targets = std::set<B const*>;

    // Commits the working table when it ends: the first commit registers the view's table
    // with the synchronizer, every later one asks it to take the new contents.
    using Chain = Message::View<RawObject>::SetterChain;

    View() = default;
    ~View();

    Chain change();
    Chain addSource(A const* source);
    Chain addConnection(A const* source, B const* target);
    // The source stays listed, and becomes listed when it was not.
    Chain removeConnection(A const* source, B const* target);
    Chain removeConnection(A const* source);
    Chain removeSource(A const* source);

    // The table as the synchronizer last published it, listed sources without targets
    // included.
    RawObject const& table() const
    {
        return m_table;
    }

    // Empty for a view made without it.
    Mirror const& mirror() const
    {
        return m_mirror;
    }

    // The targets of a source; an empty set when it has none.
    Targets const& targetsOf(A const* source) const;

protected:
    using RawView::changed;

    // A view whose callbacks keep all it needs can go without the mirror: its notifications
    // then take one pass over the table instead of two, and mirror() stays empty.
    struct WithoutMirror
    {
    };
    explicit View(WithoutMirror)
        : m_mirrored(false)
    {
    }

    // Replays the difference of the notification being handled as the typed callbacks
    // below, then calls connectionChanged(nullptr, nullptr). An override that wants the
    // typed callbacks calls this base; one that needs what changed notes it from them, as
    // the mirror keeps no copy of what it was.
    virtual void changed(Mirror const* current);

    virtual void sourceAdded(A const*)
    {
    }

    virtual void targetAdded(B const*)
    {
    }

    virtual void connectionAdded(A const*, B const*)
    {
    }

    virtual void connectionRemoved(A const*, B const*)
    {
    }

    virtual void sourceRemoved(A const*)
    {
    }

    virtual void targetRemoved(B const*)
    {
    }

    virtual void connectionChanged(A const*, B const*)
    {
        connectionChanged();
    }

    virtual void connectionChanged()
    {
    }

private:
    void added(RawObject const* table) override;
    void removed(RawObject const* table) override;
    void changed(RawObject const* table, RawObject const* old) override;

    void sourceAdded(void const* source) override;
    void sourceRemoved(void const* source) override;
    void targetAdded(void const* target) override;
    void targetRemoved(void const* target) override;
    void connectionAdded(void const* source, void const* target) override;
    void connectionRemoved(void const* source, void const* target) override;

    void handleNotification(RawObject const* current, RawObject const* old);
    void updateMirror(RawObject const* current, RawObject const* old);

    static A const* asSource(void const* address)
    {
        return static_cast<A const*>(address);
    }

    static B const* asTarget(void const* address)
    {
        return static_cast<B const*>(address);
    }

    template <class Links, class Key, class Value>
    static void eraseLink(Links& links, Key key, Value value)
    {
        auto const entry = links.find(key);
        if (entry == links.end())
            return;
        entry->second.erase(value);
        if (entry->second.empty())
            links.erase(entry);
    }

    RawObject m_table;
    RawObject const* m_pendingOld = nullptr;
    bool const m_mirrored = true;
    Mirror m_mirror;
    bool m_registered = false;
    // Depth of the typed replays in progress: an edit committed from a typed callback brings
    // a nested notification, and the outer replay must still reach the typed callbacks after
    // it.
    int m_replaying = 0;
};

template <class A, class B>
View<A, B>::~View()
{
    if (m_registered)
        doRemove(&m_table);
}

template <class A, class B>
typename View<A, B>::Chain View<A, B>::change()
{
    if (m_registered)
        return Chain(*this, &m_table);
    m_registered = true;
    m_table.sourceType = &typeid(A);
    m_table.targetType = &typeid(B);
    return Chain(*this, &m_table, false);
}

template <class A, class B>
typename View<A, B>::Chain View<A, B>::addSource(A const* source)
{
    Chain chain = change();
    chain->addSource(source);
    return chain;
}

template <class A, class B>
typename View<A, B>::Chain View<A, B>::addConnection(A const* source, B const* target)
{
    Chain chain = change();
    chain->addConnection(source, target);
    return chain;
}

template <class A, class B>
typename View<A, B>::Chain View<A, B>::removeConnection(A const* source, B const* target)
{
    Chain chain = change();
    chain->removeConnection(source, target);
    return chain;
}

template <class A, class B>
typename View<A, B>::Chain View<A, B>::removeConnection(A const* source)
{
    Chain chain = change();
    chain->removeConnections(source);
    return chain;
}

template <class A, class B>
typename View<A, B>::Chain View<A, B>::removeSource(A const* source)
{
    Chain chain = change();
    chain->removeSource(source);
    return chain;
}

template <class A, class B>
typename View<A, B>::Targets const& View<A, B>::targetsOf(A const* source) const
{
    static Targets const none;
    auto const entry = m_mirror.src2tgt.find(source);
    return entry == m_mirror.src2tgt.end() ? none : entry->second;
}

template <class A, class B>
void View<A, B>::changed(Mirror const*)
{
    {
        Zanvel::Util::ScopedFunctionCall const replay([this] { ++m_replaying; }, [this] { --m_replaying; }, true);
        process(&m_table, m_pendingOld);
    }
    connectionChanged(nullptr, nullptr);
}

template <class A, class B>
void View<A, B>::added(RawObject const* table)
{
    handleNotification(table, nullptr);
}

template <class A, class B>
void View<A, B>::removed(RawObject const* table)
{
    handleNotification(nullptr, table);
}

template <class A, class B>
void View<A, B>::changed(RawObject const* table, RawObject const* old)
{
    handleNotification(table, old);
}

template <class A, class B>
void View<A, B>::handleNotification(RawObject const* current, RawObject const* old)
{
    if (m_mirrored)
        updateMirror(current, old);
    RawObject const* const outerOld = std::exchange(m_pendingOld, old);
    Zanvel::Util::ScopedFunctionCall const restoreOld([] {}, [this, outerOld] { m_pendingOld = outerOld; }, false);
    changed(&m_mirror);
}

// The mirror always follows the table, also for a notification that arrives in the middle
// of a replay.
template <class A, class B>
void View<A, B>::updateMirror(RawObject const* current, RawObject const* old)
{
    int const outerReplays = m_replaying;
    Zanvel::Util::ScopedFunctionCall const suspendReplays(
        [this] { m_replaying = 0; }, [this, outerReplays] { m_replaying = outerReplays; }, true);
    process(current, old);
}

template <class A, class B>
void View<A, B>::sourceAdded(void const* address)
{
    if (m_replaying > 0)
        sourceAdded(asSource(address));
    else
        m_mirror.sources.insert(asSource(address));
}

template <class A, class B>
void View<A, B>::sourceRemoved(void const* address)
{
    if (m_replaying > 0)
        sourceRemoved(asSource(address));
    else
        m_mirror.sources.erase(asSource(address));
}

template <class A, class B>
void View<A, B>::targetAdded(void const* address)
{
    if (m_replaying > 0)
        targetAdded(asTarget(address));
    else
        m_mirror.targets.insert(asTarget(address));
}

template <class A, class B>
void View<A, B>::targetRemoved(void const* address)
{
    if (m_replaying > 0)
        targetRemoved(asTarget(address));
    else
        m_mirror.targets.erase(asTarget(address));
}

template <class A, class B>
void View<A, B>::connectionAdded(void const* sourceAddress, void const* targetAddress)
{
    A const* const from = asSource(sourceAddress);
    B const* const to = asTarget(targetAddress);
    if (m_replaying > 0)
    {
        connectionAdded(from, to);
        return;
    }
    m_mirror.src2tgt[from].insert(to);
    m_mirror.tgt2src[to].insert(from);
}

// A source or target leaves its map with its last connection.
template <class A, class B>
void View<A, B>::connectionRemoved(void const* sourceAddress, void const* targetAddress)
{
    A const* const from = asSource(sourceAddress);
    B const* const to = asTarget(targetAddress);
    if (m_replaying > 0)
    {
        connectionRemoved(from, to);
        return;
    }
    eraseLink(m_mirror.src2tgt, from, to);
    eraseLink(m_mirror.tgt2src, to, from);
}

} // namespace Connection
