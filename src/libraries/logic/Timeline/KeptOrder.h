#pragma once

#include "Timeline/RunSort.h"

#include <cstdint>
#include <numeric>
#include <vector>

// The order a sort gave a list of entries, kept for the next list of the same keys. Lists of a
// track are made in the order of the clips' addresses, which says nothing of their order in
// time; a change mostly moves a few of them, so the next list, taken in the order kept, comes in
// a few runs, which are merged in a pass or two instead of sorted.
template <class Key>
class KeptOrder
{
public:
    // The places of `entries` in the order of `less`, entries that `less` leaves equal in the
    // order they come; `keys` names each entry. The order is kept for the next list.
    template <class Entry, class Less>
    std::vector<std::uint32_t> const& sort(std::vector<Key> const& keys, std::vector<Entry> const& entries, Less less)
    {
        if (keys != kept)
        {
            kept = keys;
            places.resize(keys.size());
            std::iota(places.begin(), places.end(), std::uint32_t(0));
        }
        // Equal entries go by place: the order does not depend on the one kept.
        sortDistinctRuns(places.begin(), places.end(), [&entries, &less](std::uint32_t a, std::uint32_t b) {
            return less(entries[a], entries[b]) || (!less(entries[b], entries[a]) && a < b);
        });
        return places;
    }

    // The same for a `less` that reads of each entry only what its key names: the kept keys
    // keep the kept order, without a look at their entries.
    template <class Entry, class Less>
    std::vector<std::uint32_t> const& sortByKeys(std::vector<Key> const& keys, std::vector<Entry> const& entries,
                                                 Less less)
    {
        return keys == kept ? places : sort(keys, entries, less);
    }

private:
    // The keys of the last list, in its order.
    std::vector<Key> kept;
    // Places in the last list, sorted.
    std::vector<std::uint32_t> places;
};
