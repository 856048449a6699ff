#include "Connection/Synchronizer.h"

#include <functional>
#include <set>

namespace Connection {

namespace {

// The synchronizers alive and the holds open; both belong to the GUI thread.
std::set<Synchronizer*> liveSynchronizers;
int openHolds = 0;

// Types compare by their information's content, not by its address: every library may hold a
// copy of its own of a type's information.
bool sameType(std::type_info const* left, std::type_info const* right)
{
    return left == right || (left != nullptr && right != nullptr && *left == *right);
}

bool haveSameTargetType(RawObject const& left, RawObject const& right)
{
    return sameType(left.targetType, right.targetType);
}

bool lists(RawObject const& table, void const* source)
{
    return table.src2tgt.count(source) != 0;
}

bool holds(RawObject::Links const& links, void const* source, void const* target)
{
    auto const entry = links.find(source);
    return entry != links.end() && entry->second.count(target) != 0;
}

template <class Pending>
typename Pending::mapped_type take(Pending& pending, RawObject const* table)
{
    auto node = pending.extract(table);
    return node.empty() ? typename Pending::mapped_type() : std::move(node.mapped());
}

} // namespace

// Names the table whose request or publication is being handled for as long as that runs,
// then gives back the outer table, unless a nested request removed it meanwhile.
class Synchronizer::RequestScope
{
public:
    RequestScope(Synchronizer& synchronizer, RawObject* table, bool trackingRemovals)
        : m_synchronizer(synchronizer)
        , m_outerCurrent(std::exchange(synchronizer.m_current, table))
        , m_outerTrackingRemovals(std::exchange(synchronizer.m_trackingRemovals, trackingRemovals))
    {
    }

    RequestScope(RequestScope const&) = delete;
    RequestScope& operator=(RequestScope const&) = delete;

    ~RequestScope()
    {
        m_synchronizer.m_current = m_synchronizer.isRegistered(m_outerCurrent) ? m_outerCurrent : nullptr;
        m_synchronizer.m_trackingRemovals = m_outerTrackingRemovals;
    }

private:
    Synchronizer& m_synchronizer;
    RawObject* const m_outerCurrent;
    bool const m_outerTrackingRemovals;
};

bool Synchronizer::TypeInfoComparator::operator()(std::type_info const* left, std::type_info const* right) const
{
    if (left == nullptr || right == nullptr)
        return left == nullptr && right != nullptr;
    return left->before(*right);
}

Synchronizer::Hold::Hold()
{
    ++openHolds;
}

// A publication may end a synchronizer or open a hold of its own: each one still alive is
// asked in turn, and a nested hold publishes when it ends.
Synchronizer::Hold::~Hold()
{
    if (--openHolds != 0)
        return;
    std::set<Synchronizer*> const held = liveSynchronizers;
    for (Synchronizer* synchronizer : held)
    {
        if (liveSynchronizers.count(synchronizer) != 0)
            synchronizer->publishUnlessHeld();
    }
}

Synchronizer::Synchronizer()
    : Message::Details::Agent("Connection::Synchronizer")
{
    owner.adder.subscribe(nullptr);
    liveSynchronizers.insert(this);
}

Synchronizer::~Synchronizer()
{
    liveSynchronizers.erase(this);
    m_dirty.clear();
    m_master.clear();
    m_sourceIndex.clear();
    m_pendingAdds.clear();
    m_pendingRemovals.clear();
}

// The table itself becomes the owned record, with the links known for its sources.
void Synchronizer::addRequested(RawObject* table)
{
    addMasterLinks(*table, nullptr);
    {
        RequestScope const scope(*this, table, true);
        RawView::addRequested(table);
    }
    publishUnlessHeld();
}

void Synchronizer::changeRequested(RawObject* table, RawObject* value)
{
    addMasterLinks(*value, table);
    {
        RequestScope const scope(*this, table, true);
        RawView::changeRequested(table, value);
    }
    publishUnlessHeld();
}

// Withdraws the table's interest in its sources; their links stay for the other tables
// that list them.
void Synchronizer::removeRequested(RawObject* table)
{
    {
        RequestScope const scope(*this, table, false);
        RawView::removeRequested(table);
    }
    forgetTable(table);
}

void Synchronizer::sourceAdded(void const* source)
{
    m_sourceIndex[source].insert(m_current);
}

// A source that no registered table lists any more takes its links along, so that an object
// created later at the same address starts without them.
void Synchronizer::sourceRemoved(void const* source)
{
    auto const entry = m_sourceIndex.find(source);
    if (entry == m_sourceIndex.end())
        return;
    entry->second.erase(m_current);
    if (!entry->second.empty())
        return;
    m_sourceIndex.erase(entry);
    forgetSource(source);
}

void Synchronizer::connectionAdded(void const* source, void const* target)
{
    if (!masterOf(*m_current)[source].insert(target).second)
        return;
    mark(source, target, false, m_pendingAdds);
}

// Only a table that keeps the source listed withdraws the link for everybody.
void Synchronizer::connectionRemoved(void const* source, void const* target)
{
    if (!m_trackingRemovals || !lists(*m_current, source))
        return;
    Links& master = masterOf(*m_current);
    auto const entry = master.find(source);
    if (entry == master.end() || entry->second.erase(target) == 0)
        return;
    mark(source, target, true, m_pendingRemovals);
}

// A withdrawn link is published at once, held or not: a link withdrawn and made again must
// still reach the other views as a new one, which tells them to rebuild what it feeds.
void Synchronizer::publishUnlessHeld()
{
    if (openHolds == 0 || !m_pendingRemovals.empty())
        publishChanges();
}

// Requests that views send from the callbacks of a publication publish their own marks,
// and whatever else is marked by then, before they return.
void Synchronizer::publishChanges()
{
    while (!m_dirty.empty())
    {
        RawObject* const table = *m_dirty.begin();
        m_dirty.erase(m_dirty.begin());
        Pairs const additions = take(m_pendingAdds, table);
        Pairs const removals = take(m_pendingRemovals, table);
        publish(table, additions, removals);
    }
}

// Pairs that nested requests have overtaken since they were recorded (a link removed again
// from the master record, a source the table stopped listing) are left out.
void Synchronizer::publish(RawObject* table, Pairs const& additions, Pairs const& removals)
{
    Links const& master = masterOf(*table);
    RawObject working(*table);
    bool edited = false;
    for (auto const& [source, target] : additions)
    {
        if (lists(working, source) && holds(master, source, target))
        {
            working.addConnection(source, target);
            edited = true;
        }
    }
    for (auto const& [source, target] : removals)
    {
        if (lists(working, source) && !holds(master, source, target))
        {
            working.removeConnection(source, target);
            edited = true;
        }
    }
    if (!edited)
        return;
    RequestScope const scope(*this, table, true);
    doChange(table, &working);
}

void Synchronizer::addMasterLinks(RawObject& table, RawObject const* before)
{
    Links const& master = masterOf(table);
    for (auto& [source, targets] : table.src2tgt)
    {
        if (before != nullptr && lists(*before, source))
            continue;
        auto const known = master.find(source);
        if (known != master.end())
            targets.insert(known->second.begin(), known->second.end());
    }
}

void Synchronizer::mark(void const* source, void const* target, bool present, PendingPairs& pending)
{
    auto const entry = m_sourceIndex.find(source);
    if (entry == m_sourceIndex.end())
        return;
    for (RawObject* table : entry->second)
    {
        if (!haveSameTargetType(*table, *m_current) || holds(table->src2tgt, source, target) != present)
            continue;
        m_dirty.insert(table);
        pending[table].insert({source, target});
    }
}

void Synchronizer::forgetSource(void const* source)
{
    for (auto& [targetType, links] : m_master)
        links.erase(source);
}

void Synchronizer::forgetTable(RawObject* table)
{
    m_dirty.erase(table);
    m_pendingAdds.erase(table);
    m_pendingRemovals.erase(table);
}

bool Synchronizer::isRegistered(RawObject const* table) const
{
    return table != nullptr && records.count(table) != 0;
}

Synchronizer::Links& Synchronizer::masterOf(RawObject const& table)
{
    return m_master[table.targetType];
}

} // namespace Connection
