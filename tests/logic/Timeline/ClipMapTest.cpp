#include "Timeline/ClipMap.h"
#include "Timeline/Object.h"
#include "Timeline/SharedClipMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Stand-ins for clip records: only their addresses are used.
class StandIns
{
public:
    explicit StandIns(std::size_t count) : records(count) {}

    Timeline::Clip const* operator()(std::size_t index) const
    {
        return reinterpret_cast<Timeline::Clip const*>(&records[index]);
    }
    std::size_t size() const { return records.size(); }

private:
    std::vector<char> records;
};

using Entries = std::vector<std::pair<Timeline::Clip const*, int>>;

template <class Map>
Entries entriesOf(Map const& map)
{
    return Entries(map.begin(), map.end());
}

// Adding, replacing, taking and erasing in any order leaves the map a std::map would be: the
// same entries in the same clip order, the same answers for clips it has and clips it lacks.
TEST(ClipMap, KeepsWhatAMapOfClipsWould)
{
    StandIns const clip(64);
    enum Operation { Assign, Insert, Take, Erase };
    struct Step
    {
        Operation operation;
        std::size_t record;
    };
    std::vector<std::vector<Step>> sequences = {
        // Rising, as a batch of new clips arrives; then a replacement and one from the middle.
        {{Assign, 1}, {Assign, 2}, {Assign, 5}, {Assign, 2}, {Take, 2}},
        // Falling, and taking what is not there.
        {{Assign, 9}, {Assign, 4}, {Assign, 0}, {Take, 7}, {Take, 0}, {Take, 0}},
        // Emptied and filled again; an insert keeps what a clip has.
        {{Assign, 3}, {Erase, 3}, {Erase, 3}, {Insert, 3}, {Insert, 3}, {Assign, 8}},
    };
    std::mt19937 random(5);
    std::vector<Step> mixed;
    for (int step = 0; step < 400; ++step)
        mixed.push_back({static_cast<Operation>(random() % 4), random() % clip.size()});
    sequences.push_back(mixed);

    for (std::vector<Step> const& sequence : sequences)
    {
        Timeline::ClipMap<int> map;
        std::map<Timeline::Clip const*, int> expected;
        int next = 1;
        for (Step const& step : sequence)
        {
            Timeline::Clip const* const key = clip(step.record);
            switch (step.operation)
            {
            case Assign:
                EXPECT_EQ(map.insert_or_assign(key, next).second, expected.insert_or_assign(key, next).second);
                break;
            case Insert:
                EXPECT_EQ(map.insert({key, next}).second, expected.insert({key, next}).second);
                break;
            case Take:
                EXPECT_EQ(map.take(key), expected.count(key) ? expected.at(key) : 0);
                expected.erase(key);
                break;
            case Erase:
                EXPECT_EQ(map.erase(key), expected.erase(key));
                break;
            }
            ++next;
        }
        Entries entries;
        EXPECT_EQ(Entries(map.begin(), map.end()), Entries(expected.begin(), expected.end()));
        EXPECT_EQ(map.size(), expected.size());
        auto const& mapRead = map;
        auto const& expectedRead = expected;
        auto const placeIn = [](auto const& container, auto place) {
            return place == container.end() ? -1 : static_cast<int>(std::distance(container.begin(), place));
        };
        for (std::size_t index = 0; index < clip.size(); ++index)
        {
            Timeline::Clip const* const key = clip(index);
            auto const entry = expectedRead.find(key);
            EXPECT_EQ(map.contains(key), entry != expected.end());
            EXPECT_EQ(map.count(key), expected.count(key));
            EXPECT_EQ(map.value(key, -1), entry != expected.end() ? entry->second : -1);
            EXPECT_EQ(placeIn(mapRead, mapRead.find(key)), placeIn(expectedRead, entry));
            EXPECT_EQ(placeIn(mapRead, mapRead.lower_bound(key)),
                      placeIn(expectedRead, expectedRead.lower_bound(key)));
        }
        Timeline::ClipMap<int> copy = map;
        EXPECT_TRUE(copy == map);
        copy[clip(0)] += 1;
        EXPECT_TRUE(copy != map);
    }
}

// A seek from any entry, the end included, finds what a search of the entries from there on
// finds, for clips before, among, between and after them, in an empty map and a full one.
TEST(ClipMap, SeeksWhatASearchFromTheEntryFinds)
{
    StandIns const clip(300);
    auto const before = [](std::pair<Timeline::Clip const*, int> const& entry, Timeline::Clip const* key) {
        return std::less<Timeline::Clip const*>()(entry.first, key);
    };
    std::mt19937 random(3);
    for (int size : {0, 1, 2, 100})
    {
        Timeline::ClipMap<int> map;
        while (map.size() < static_cast<std::size_t>(size))
            map[clip(random() % clip.size())] = size;
        for (auto from = map.begin();; ++from)
        {
            for (std::size_t index = 0; index < clip.size(); ++index)
            {
                auto const expected = std::lower_bound(from, map.end(), clip(index), before);
                EXPECT_EQ(map.seek(from, clip(index)) - map.begin(), expected - map.begin());
                auto const& read = map;
                EXPECT_EQ(read.seek(Timeline::ClipMap<int>::const_iterator(from), clip(index)) - read.begin(),
                          expected - map.begin());
            }
            if (from == map.end())
                break;
        }
    }
}

// Listed entries go in clip order, and of two for the same clip the first counts, as in a map.
TEST(ClipMap, TakesAListAsAMapWould)
{
    StandIns const clip(3);
    Timeline::Clip const* const first = clip(0);
    Timeline::Clip const* const second = clip(2);
    Timeline::ClipMap<int> const map{{second, 1}, {first, 2}, {second, 3}};
    std::map<Timeline::Clip const*, int> const expected{{second, 1}, {first, 2}, {second, 3}};
    EXPECT_EQ(Entries(map.begin(), map.end()), Entries(expected.begin(), expected.end()));
    EXPECT_THROW(map.at(clip(1)), std::out_of_range);
}

// A change through a copy reaches that copy alone, whichever call makes it; a call that may
// change the entries gives the copy its own array even when it only reads.
TEST(SharedClipMap, CopiesShareTheirEntriesUntilOneChanges)
{
    StandIns const clip(4);
    using Map = Timeline::SharedClipMap<int>;
    Map const original{{clip(0), 1}, {clip(1), 2}, {clip(2), 3}};
    struct Case
    {
        char const* change;
        std::function<void(Map&)> make;
        Entries expected;
    };
    std::vector<Case> const cases = {
        {"index", [&](Map& map) { map[clip(1)] = 5; }, {{clip(0), 1}, {clip(1), 5}, {clip(2), 3}}},
        {"add", [&](Map& map) { map.insert_or_assign(clip(3), 4); },
         {{clip(0), 1}, {clip(1), 2}, {clip(2), 3}, {clip(3), 4}}},
        {"at", [&](Map& map) { map.at(clip(2)) = 6; }, {{clip(0), 1}, {clip(1), 2}, {clip(2), 6}}},
        {"write through begin", [&](Map& map) { map.begin()->second = 7; }, {{clip(0), 7}, {clip(1), 2}, {clip(2), 3}}},
        {"read through begin", [](Map& map) { (void)map.begin(); }, {{clip(0), 1}, {clip(1), 2}, {clip(2), 3}}},
        {"erase a clip", [&](Map& map) { map.erase(clip(0)); }, {{clip(1), 2}, {clip(2), 3}}},
        {"take", [&](Map& map) { EXPECT_EQ(map.take(clip(2)), 3); }, {{clip(0), 1}, {clip(1), 2}}},
        // An iterator taken while the entries were shared still names its entry.
        {"erase an entry", [](Map& map) { map.erase(std::next(std::as_const(map).begin())); },
         {{clip(0), 1}, {clip(2), 3}}},
        {"clear", [](Map& map) { map.clear(); }, {}},
    };
    for (Case const& change : cases)
    {
        SCOPED_TRACE(change.change);
        Map copy = original;
        EXPECT_TRUE(copy.sharesEntriesWith(original));
        change.make(copy);
        EXPECT_FALSE(copy.sharesEntriesWith(original));
        EXPECT_EQ(entriesOf(copy), change.expected);
        EXPECT_EQ(entriesOf(original), (Entries{{clip(0), 1}, {clip(1), 2}, {clip(2), 3}}));
    }
}

// Reading, and erasing or taking a clip the map does not have, leave the entries shared.
TEST(SharedClipMap, WhatChangesNothingKeepsTheEntriesShared)
{
    StandIns const clip(3);
    Timeline::SharedClipMap<int> const original{{clip(0), 1}, {clip(1), 2}};
    Timeline::SharedClipMap<int> copy = original;
    auto const& read = copy;
    EXPECT_EQ(read.at(clip(1)), 2);
    EXPECT_EQ(read.value(clip(2), 9), 9);
    EXPECT_EQ(read.find(clip(0)), read.begin());
    EXPECT_EQ(read.seek(read.begin(), clip(1)) - read.begin(), 1);
    EXPECT_EQ(copy.erase(clip(2)), 0u);
    EXPECT_EQ(copy.take(clip(2)), 0);
    EXPECT_TRUE(copy.sharesEntriesWith(original));
    EXPECT_TRUE(Timeline::SharedClipMap<int>().sharesEntriesWith(Timeline::SharedClipMap<int>()));
}

// Links are the same when they link the same slaves to the same masters at the same offsets,
// whether or not they still share their entries; their ids do not count.
TEST(SharedClipMap, LinksAreTheSameByTheirSlavesMastersAndOffsets)
{
    StandIns const clip(4);
    Timeline::Object::Links links;
    links[clip(2)] = Timeline::Link(clip(0), 100);
    links[clip(3)] = Timeline::Link(clip(1), 0);
    struct Case
    {
        char const* other;
        std::function<void(Timeline::Object::Links&)> make;
        bool same;
    };
    std::vector<Case> const cases = {
        {"a copy", [](Timeline::Object::Links&) {}, true},
        {"the same links anew", [&](Timeline::Object::Links& other) {
             other = Timeline::Object::Links();
             other[clip(3)] = Timeline::Link(clip(1), 0);
             other[clip(2)] = Timeline::Link(clip(0), 100);
         }, true},
        {"another offset", [&](Timeline::Object::Links& other) { other.at(clip(2)).offset = 101; }, false},
        {"another master", [&](Timeline::Object::Links& other) { other.at(clip(3)).master = clip(0); }, false},
        {"one more", [&](Timeline::Object::Links& other) { other[clip(1)] = Timeline::Link(clip(0), 0); }, false},
        {"another slave", [&](Timeline::Object::Links& other) {
             other.erase(clip(3));
             other[clip(1)] = Timeline::Link(clip(1), 0);
         }, false},
    };
    for (Case const& change : cases)
    {
        SCOPED_TRACE(change.other);
        Timeline::Object::Links other = links;
        change.make(other);
        EXPECT_EQ(Timeline::sameLinks(links, other), change.same);
        EXPECT_EQ(Timeline::sameLinks(other, links), change.same);
    }
    EXPECT_TRUE(Timeline::sameLinks(Timeline::Object::Links(), Timeline::Object::Links()));
}

} // namespace
