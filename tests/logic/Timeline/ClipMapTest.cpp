#include "Timeline/ClipMap.h"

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
        using Entries = std::vector<std::pair<Timeline::Clip const*, int>>;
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
    using Entries = std::vector<std::pair<Timeline::Clip const*, int>>;
    EXPECT_EQ(Entries(map.begin(), map.end()), Entries(expected.begin(), expected.end()));
    EXPECT_THROW(map.at(clip(1)), std::out_of_range);
}

} // namespace
