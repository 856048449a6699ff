#include "Timeline/ClipMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// Adding, replacing and taking in any order leaves the map a std::map would be: the same
// entries in the same clip order, the same answers for clips it has and clips it lacks.
TEST(ClipMap, KeepsWhatAMapOfClipsWould)
{
    // Stand-ins for clip records: only their addresses are used.
    std::vector<char> records(64);
    auto const clip = [&records](std::size_t index) {
        return reinterpret_cast<Timeline::Clip const*>(&records[index]);
    };
    enum Operation { Insert, Take };
    struct Step
    {
        Operation operation;
        std::size_t record;
    };
    std::vector<std::vector<Step>> sequences = {
        // Rising, as a batch of new clips arrives; then a replacement and one from the middle.
        {{Insert, 1}, {Insert, 2}, {Insert, 5}, {Insert, 2}, {Take, 2}},
        // Falling, and taking what is not there.
        {{Insert, 9}, {Insert, 4}, {Insert, 0}, {Take, 7}, {Take, 0}, {Take, 0}},
        // Emptied and filled again.
        {{Insert, 3}, {Take, 3}, {Take, 3}, {Insert, 3}, {Insert, 8}},
    };
    std::mt19937 random(5);
    std::vector<Step> mixed;
    for (int step = 0; step < 400; ++step)
        mixed.push_back({random() % 3 == 0 ? Take : Insert, random() % records.size()});
    sequences.push_back(mixed);

    for (std::vector<Step> const& sequence : sequences)
    {
        Timeline::ClipMap<int> map;
        std::map<Timeline::Clip const*, int> expected;
        int next = 1;
        for (Step const& step : sequence)
        {
            if (step.operation == Insert)
            {
                map.insert(clip(step.record), next);
                expected[clip(step.record)] = next++;
                continue;
            }
            auto const entry = expected.find(clip(step.record));
            EXPECT_EQ(map.take(clip(step.record)), entry != expected.end() ? entry->second : 0);
            if (entry != expected.end())
                expected.erase(entry);
        }
        using Entries = std::vector<std::pair<Timeline::Clip const*, int>>;
        Entries entries;
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            entries.emplace_back(entry.key(), *entry);
        EXPECT_EQ(entries, Entries(expected.begin(), expected.end()));
        EXPECT_EQ(map.size(), static_cast<int>(expected.size()));
        for (std::size_t index = 0; index < records.size(); ++index)
        {
            auto const entry = expected.find(clip(index));
            EXPECT_EQ(map.contains(clip(index)), entry != expected.end());
            EXPECT_EQ(map.value(clip(index), -1), entry != expected.end() ? entry->second : -1);
        }
    }
}

} // namespace
