#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Timeline {

class Clip;

// What each clip has, in one array ordered by clip like a document's clips. A walk alongside the
// document reads the entries one after another, where a tree of thousands of nodes would send
// it all over the memory at every change. Looking up is a binary search; adding or removing an
// entry moves those after it, and the clips of a batch mostly arrive in rising order, at the end.
// The interface is the part of a map the timeline uses: an iterator gives the clip as `key()`
// and what it has as `value()` or `*`. Adding or removing an entry invalidates the iterators.
template <class Value>
class ClipMap
{
    using Entry = std::pair<Clip const*, Value>;
    using Entries = std::vector<Entry>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = Value const*;
        using reference = Value const&;

        const_iterator() = default;
        explicit const_iterator(typename Entries::const_iterator at)
            : at(at)
        {
        }

        Clip const* key() const { return at->first; }
        Value const& value() const { return at->second; }
        Value const& operator*() const { return at->second; }
        const_iterator& operator++()
        {
            ++at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator const before = *this;
            ++at;
            return before;
        }
        bool operator==(const_iterator const& other) const { return at == other.at; }
        bool operator!=(const_iterator const& other) const { return at != other.at; }

    private:
        typename Entries::const_iterator at;
    };

    const_iterator begin() const { return const_iterator(entries.cbegin()); }
    const_iterator end() const { return const_iterator(entries.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    int size() const { return static_cast<int>(entries.size()); }
    bool isEmpty() const { return entries.empty(); }
    void clear() { entries.clear(); }

    bool contains(Clip const* clip) const { return found(clip) != entries.cend(); }

    Value value(Clip const* clip, Value const& fallback = Value()) const
    {
        auto const entry = found(clip);
        return entry != entries.cend() ? entry->second : fallback;
    }

    // Gives the clip `value`, in place of what it had.
    void insert(Clip const* clip, Value value)
    {
        auto const place = placeOf(clip);
        if (place != entries.end() && place->first == clip)
            place->second = std::move(value);
        else
            entries.insert(place, Entry(clip, std::move(value)));
    }

    // What the clip had, which it no longer has; `Value()` when it had nothing.
    Value take(Clip const* clip)
    {
        auto const place = placeOf(clip);
        if (place == entries.end() || place->first != clip)
            return Value();
        Value taken = std::move(place->second);
        entries.erase(place);
        return taken;
    }

    void remove(Clip const* clip) { take(clip); }

private:
    template <class Found, class List>
    static Found lowerBound(List& list, Clip const* clip)
    {
        return std::lower_bound(list.begin(), list.end(), clip, [](Entry const& entry, Clip const* key) {
            return std::less<Clip const*>()(entry.first, key);
        });
    }

    typename Entries::iterator placeOf(Clip const* clip)
    {
        // Clips made one after another mostly come in rising order: the end is tried first.
        if (entries.empty() || std::less<Clip const*>()(entries.back().first, clip))
            return entries.end();
        return lowerBound<typename Entries::iterator>(entries, clip);
    }

    typename Entries::const_iterator found(Clip const* clip) const
    {
        auto const place = lowerBound<typename Entries::const_iterator>(entries, clip);
        return place != entries.cend() && place->first == clip ? place : entries.cend();
    }

    Entries entries;
};

} // namespace Timeline
