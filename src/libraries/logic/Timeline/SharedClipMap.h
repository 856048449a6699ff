#pragma once

#include "Timeline/ClipMap.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace Timeline {

// A ClipMap whose copies share one array of entries until one of them changes. A document's
// links mostly stay as they are while its clips move: the copy an edit makes of the document
// copies none of them, and whether two documents have the same links is seen without a walk
// when they still share them.
// The interface is the ClipMap's. Every call that may change the entries, reading ones such as
// the non-const begin() and at() included, first gives this map an array of its own when it
// shares one. From then on it invalidates the iterators and references taken from this map
// before it; those of the other copies stay as they are. A reference taken from a map that may
// change must not be used to change it after the map was copied.
template <class Value>
class SharedClipMap
{
public:
    using Map = ClipMap<Value>;
    using key_type = typename Map::key_type;
    using mapped_type = Value;
    using value_type = typename Map::value_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;
    using size_type = typename Map::size_type;

    SharedClipMap() = default;
    SharedClipMap(std::initializer_list<value_type> list) : map(std::make_shared<Map>(list)) {}

    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }
    const_iterator begin() const { return read().cbegin(); }
    const_iterator end() const { return read().cend(); }
    const_iterator cbegin() const { return read().cbegin(); }
    const_iterator cend() const { return read().cend(); }

    size_type size() const { return read().size(); }
    bool empty() const { return read().empty(); }
    void clear() { map.reset(); }
    void swap(SharedClipMap& other) noexcept { map.swap(other.map); }
    // Whether both maps hold the very same entries, which neither changed since one was copied
    // from the other; two empty maps always do.
    bool sharesEntriesWith(SharedClipMap const& other) const
    {
        return map == other.map || (empty() && other.empty());
    }

    auto key_comp() const { return read().key_comp(); }

    iterator lower_bound(Clip const* clip) { return own().lower_bound(clip); }
    const_iterator lower_bound(Clip const* clip) const { return read().lower_bound(clip); }
    iterator seek(iterator from, Clip const* clip) { return own().seek(from, clip); }
    const_iterator seek(const_iterator from, Clip const* clip) const { return read().seek(from, clip); }
    iterator find(Clip const* clip) { return own().find(clip); }
    const_iterator find(Clip const* clip) const { return read().find(clip); }
    size_type count(Clip const* clip) const { return read().count(clip); }
    bool contains(Clip const* clip) const { return read().contains(clip); }

    Value& at(Clip const* clip) { return own().at(clip); }
    Value const& at(Clip const* clip) const { return read().at(clip); }
    Value& operator[](Clip const* clip) { return own()[clip]; }
    Value value(Clip const* clip, Value const& fallback = Value()) const { return read().value(clip, fallback); }

    template <class... Arguments>
    std::pair<iterator, bool> try_emplace(Clip const* clip, Arguments&&... arguments)
    {
        return own().try_emplace(clip, std::forward<Arguments>(arguments)...);
    }
    std::pair<iterator, bool> insert(value_type const& entry) { return own().insert(entry); }
    template <class Input>
    void insert(Input first, Input last)
    {
        own().insert(first, last);
    }
    std::pair<iterator, bool> insert_or_assign(Clip const* clip, Value value)
    {
        return own().insert_or_assign(clip, std::move(value));
    }

    // The entry an iterator of this map, taken before it had an array of its own, points at is
    // found again in the array it has now.
    iterator erase(const_iterator entry)
    {
        auto const at = entry - read().cbegin();
        Map& entries = own();
        return entries.erase(entries.cbegin() + at);
    }
    // A clip without an entry leaves the entries shared.
    size_type erase(Clip const* clip) { return contains(clip) ? own().erase(clip) : 0; }
    Value take(Clip const* clip) { return contains(clip) ? own().take(clip) : Value(); }

private:
    Map const& read() const
    {
        static Map const none;
        return map ? *map : none;
    }

    Map& own()
    {
        if (!map)
            map = std::make_shared<Map>();
        else if (map.use_count() > 1)
            map = std::make_shared<Map>(*map);
        return *map;
    }

    // Null while empty and never changed: a default document allocates nothing. Copies held by
    // other threads may share the array: it is never changed while shared, and the count of its
    // holders is atomic.
    std::shared_ptr<Map> map;
};

} // namespace Timeline
