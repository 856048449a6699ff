#include "Connection/RawView.h"

#include <map>
#include <utility>

namespace Connection {

namespace {

// Where a source, target or pair was found: in the current table, the old one, or both.
enum Presence
{
    inCurrent = 1,
    inOld = 2
};

struct Presences
{
    std::map<void const*, int> sources;
    std::map<void const*, int> targets;
    std::map<std::pair<void const*, void const*>, int> pairs;

    void mark(RawObject const* table, Presence presence)
    {
        if (table == nullptr)
            return;
        for (auto const& [source, targetSet] : table->src2tgt) {
            sources[source] |= presence;
            for (void const* target : targetSet) {
                targets[target] |= presence;
                pairs[{source, target}] |= presence;
            }
        }
    }
};

template <class Map, class Callback>
void forEachOnlyIn(Map const& presences, Presence presence, Callback callback)
{
    for (auto const& [key, found] : presences) {
        if (found == presence)
            callback(key);
    }
}

} // namespace

RawView::RawView() = default;

void RawView::added(RawObject const* table)
{
    process(table, nullptr);
}

void RawView::removed(RawObject const* table)
{
    process(nullptr, table);
}

void RawView::changed(RawObject const* table, RawObject const* old)
{
    process(table, old);
}

void RawView::process(RawObject const* current, RawObject const* old)
{
    Presences presences;
    presences.mark(current, inCurrent);
    presences.mark(old, inOld);

    using Pair = std::pair<void const*, void const*>;
    forEachOnlyIn(presences.sources, inCurrent, [this](void const* source) { sourceAdded(source); });
    forEachOnlyIn(presences.targets, inCurrent, [this](void const* target) { targetAdded(target); });
    forEachOnlyIn(presences.pairs, inCurrent, [this](Pair const& pair) { connectionAdded(pair.first, pair.second); });
    forEachOnlyIn(presences.pairs, inOld, [this](Pair const& pair) { connectionRemoved(pair.first, pair.second); });
    forEachOnlyIn(presences.sources, inOld, [this](void const* source) { sourceRemoved(source); });
    forEachOnlyIn(presences.targets, inOld, [this](void const* target) { targetRemoved(target); });
}

void RawView::sourceAdded(void const*)
{
}

void RawView::sourceRemoved(void const*)
{
}

void RawView::targetAdded(void const*)
{
}

void RawView::targetRemoved(void const*)
{
}

void RawView::connectionAdded(void const*, void const*)
{
}

void RawView::connectionRemoved(void const*, void const*)
{
}

} // namespace Connection
