#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace Timeline {

class Clip;

// What each clip has, in one array ordered by clip: a document's clips and links, and what the
// timeline keeps beside them. A walk over the clips reads the entries one after another, where a
// tree of thousands of nodes would send it all over the memory at every change, and a copy of the
// document copies one array. Looking up is a binary search; adding or removing an entry moves
// those after it, and the clips of a batch mostly arrive in rising order, at the end.
// The interface is that of a std::map, plus value(), contains() and take(). Unlike a map's,
// adding or removing an entry invalidates every iterator and reference into it.
template <class Value>
class ClipMap
{
public:
    using key_type = Clip const*;
    using mapped_type = Value;
    using value_type = std::pair<Clip const*, Value>;
    using Entries = std::vector<value_type>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;
    using size_type = std::size_t;

    ClipMap() = default;
    // Like a map's: of entries for the same clip, the first counts.
    ClipMap(std::initializer_list<value_type> list)
    {
        for (value_type const& entry : list)
            insert(entry);
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.cbegin(); }
    const_iterator end() const { return entries.cend(); }
    const_iterator cbegin() const { return entries.cbegin(); }
    const_iterator cend() const { return entries.cend(); }

    size_type size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }
    void swap(ClipMap& other) noexcept { entries.swap(other.entries); }

    std::less<Clip const*> key_comp() const { return {}; }

    iterator lower_bound(Clip const* clip) { return lowerBound<iterator>(entries, clip); }
    const_iterator lower_bound(Clip const* clip) const { return lowerBound<const_iterator>(entries, clip); }
    // The first entry from `from` on whose clip is not before `clip`: what a walk beside another
    // list ordered by clip steps to next. It doubles its step over the entries before the clip,
    // so that a walk past many clips it does not need reads few of them, and a walk that needs
    // each entry reads each once.
    iterator seek(iterator from, Clip const* clip) { return seekFrom(from, entries.end(), clip); }
    const_iterator seek(const_iterator from, Clip const* clip) const { return seekFrom(from, entries.cend(), clip); }
    iterator find(Clip const* clip) { return found<iterator>(entries, clip); }
    const_iterator find(Clip const* clip) const { return found<const_iterator>(entries, clip); }
    size_type count(Clip const* clip) const { return contains(clip) ? 1 : 0; }
    bool contains(Clip const* clip) const { return find(clip) != end(); }

    Value& at(Clip const* clip)
    {
        iterator const entry = find(clip);
        if (entry == end())
            throw std::out_of_range("ClipMap::at: no entry for the clip");
        return entry->second;
    }
    Value const& at(Clip const* clip) const { return const_cast<ClipMap&>(*this).at(clip); }

    Value& operator[](Clip const* clip) { return try_emplace(clip).first->second; }

    // What the clip has, or `fallback` for a clip without an entry.
    Value value(Clip const* clip, Value const& fallback = Value()) const
    {
        const_iterator const entry = find(clip);
        return entry != end() ? entry->second : fallback;
    }

    template <class... Arguments>
    std::pair<iterator, bool> try_emplace(Clip const* clip, Arguments&&... arguments)
    {
        iterator const place = placeOf(clip);
        if (place != end() && place->first == clip)
            return {place, false};
        return {entries.emplace(place, std::piecewise_construct, std::forward_as_tuple(clip),
                                std::forward_as_tuple(std::forward<Arguments>(arguments)...)),
                true};
    }
    std::pair<iterator, bool> insert(value_type const& entry) { return try_emplace(entry.first, entry.second); }
    template <class Input>
    void insert(Input first, Input last)
    {
        for (; first != last; ++first)
            insert(*first);
    }
    std::pair<iterator, bool> insert_or_assign(Clip const* clip, Value value)
    {
        auto const [place, added] = try_emplace(clip);
        place->second = std::move(value);
        return {place, added};
    }

    iterator erase(const_iterator entry) { return entries.erase(entry); }
    size_type erase(Clip const* clip)
    {
        iterator const entry = find(clip);
        if (entry == end())
            return 0;
        entries.erase(entry);
        return 1;
    }

    // What the clip had, which it no longer has; `Value()` when it had nothing.
    Value take(Clip const* clip)
    {
        iterator const entry = find(clip);
        if (entry == end())
            return Value();
        Value taken = std::move(entry->second);
        entries.erase(entry);
        return taken;
    }

    bool operator==(ClipMap const& other) const { return entries == other.entries; }
    bool operator!=(ClipMap const& other) const { return entries != other.entries; }

private:
    template <class Found, class List>
    static Found lowerBound(List& list, Clip const* clip)
    {
        return std::lower_bound(list.begin(), list.end(), clip, [](value_type const& entry, Clip const* key) {
            return std::less<Clip const*>()(entry.first, key);
        });
    }

    template <class Found, class List>
    static Found found(List& list, Clip const* clip)
    {
        Found const place = lowerBound<Found>(list, clip);
        return place != list.end() && place->first == clip ? place : list.end();
    }

    template <class Found>
    static Found seekFrom(Found from, Found last, Clip const* clip)
    {
        auto const before = [](value_type const& entry, Clip const* key) {
            return std::less<Clip const*>()(entry.first, key);
        };
        if (from == last || !before(*from, clip))
            return from;
        // The entry at `from` is before the clip, and so is every entry up to it.
        for (std::ptrdiff_t step = 1;; step *= 2)
        {
            if (step >= last - from)
                return std::lower_bound(from + 1, last, clip, before);
            Found const probe = from + step;
            if (!before(*probe, clip))
                return std::lower_bound(from + 1, probe, clip, before);
            from = probe;
        }
    }

    iterator placeOf(Clip const* clip)
    {
        // Clips made one after another mostly come in rising order: the end is tried first.
        if (entries.empty() || std::less<Clip const*>()(entries.back().first, clip))
            return entries.end();
        return lower_bound(clip);
    }

    Entries entries;
};

} // namespace Timeline
