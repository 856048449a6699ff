/*
 * Turns a before and an after state of a link table into callbacks. The three notification
 * handlers all end in process, with null for the side that has no table, so a new table reports
 * its whole contents as added and a removed one as gone. Two Difference objects, built with the
 * arguments swapped, hold what came and what went; each then asks the opposite table which of its
 * targets no source links there.
 */
#include "Connection/RawView.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Connection {

namespace {

using Pair = std::pair<void const*, void const*>;

RawObject::Links const& linksOf(RawObject const* table)
{
    // Static because the caller gets a reference, which must still be valid after the return.
    static RawObject::Links const none;
    return table == nullptr ? none : table->src2tgt;
}

// Whether a table links any source to a target. The first questions scan the table; when more
// come, it builds an index of the table's targets once.
class TargetLookup
{
public:
    explicit TargetLookup(RawObject::Links const& links)
        : links(links)
    {
    }

    bool contains(void const* target)
    {
        // Questions are counted only until the index exists. With a limit of 8, the first eight
        // scan the sources and the ninth builds the index, which does not follow later edits of
        // the table.
        if (!index && ++asked > scanLimit)
        {
            index.emplace();
            for (auto const& [source, targets] : links)
                index->insert(targets.begin(), targets.end());
        }
        if (index)
            return index->count(target) != 0;
        for (auto const& [source, targets] : links)
        {
            if (targets.count(target) != 0)
                return true;
        }
        return false;
    }

private:
    static constexpr int scanLimit = 8;
    RawObject::Links const& links;
    int asked = 0;
    std::optional<std::set<void const*>> index;
};

// What one table has that the other has not: sources and links found by walking both sorted
// tables side by side, so that a change of one link costs a pass over the tables and nothing
// more, however many links they hold.
struct Difference
{
    Difference(RawObject::Links const& from, RawObject::Links const& to)
    {
        auto next = from.begin();
        auto other = to.begin();
        while (next != from.end())
        {
            if (other == to.end() || next->first < other->first)
            {
                sources.push_back(next->first);
                addPairs(next->first, next->second, {});
                ++next;
            }
            else if (other->first < next->first)
            {
                // A source that only the other side lists is no difference in this direction; the
                // swapped comparison reports it.
                ++other;
            }
            else
            {
                addPairs(next->first, next->second, other->second);
                ++next;
                ++other;
            }
        }
    }

    void addPairs(void const* source, RawObject::Targets const& targets, RawObject::Targets const& others)
    {
        // Both sets must share one sort order. Targets {1, 2, 3} against {2} write the pairs
        // (source, 1) and (source, 3).
        std::set_difference(targets.begin(), targets.end(), others.begin(), others.end(),
                            PairOutput{source, pairs});
    }

    // Collects the targets of the pairs that no link of `other` reaches, in address order.
    std::set<void const*> targetsMissingFrom(RawObject::Links const& other) const
    {
        TargetLookup lookup(other);
        std::set<void const*> missing;
        for (Pair const& pair : pairs)
        {
            // Several sources may share a target; testing the collected ones first spares the
            // lookup a repeated question.
            if (missing.count(pair.second) == 0 && !lookup.contains(pair.second))
                missing.insert(pair.second);
        }
        return missing;
    }

    struct PairOutput
    {
        using iterator_category = std::output_iterator_tag;
        using value_type = void;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = void;

        // The algorithm writes through the iterator by assignment, so a target becomes a pair
        // here, while dereference and increment just hand back the object.
        PairOutput& operator=(void const* target)
        {
            pairs.emplace_back(source, target);
            return *this;
        }
        PairOutput& operator*() { return *this; }
        PairOutput& operator++() { return *this; }
        PairOutput& operator++(int) { return *this; }

        void const* source;
        std::vector<Pair>& pairs;
    };

    std::vector<void const*> sources;
    std::vector<Pair> pairs;
};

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
    RawObject::Links const& now = linksOf(current);
    RawObject::Links const& before = linksOf(old);
    // The differences are copied out before the first callback, so a callback that edits a table
    // cannot disturb the loops below.
    Difference const added(now, before);
    Difference const removed(before, now);
    std::set<void const*> const addedTargets = added.targetsMissingFrom(before);
    std::set<void const*> const removedTargets = removed.targetsMissingFrom(now);

    // When listed source 1 moves from target 5 to 6, neither linked elsewhere, the calls are
    // targetAdded(6), connectionAdded(1, 6), connectionRemoved(1, 5), targetRemoved(5).
    for (void const* source : added.sources)
        sourceAdded(source);
    for (void const* target : addedTargets)
        targetAdded(target);
    for (Pair const& pair : added.pairs)
        connectionAdded(pair.first, pair.second);
    for (Pair const& pair : removed.pairs)
        connectionRemoved(pair.first, pair.second);
    for (void const* source : removed.sources)
        sourceRemoved(source);
    for (void const* target : removedTargets)
        targetRemoved(target);
}

// The callbacks do nothing by default, so a derived view overrides just those it needs.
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
