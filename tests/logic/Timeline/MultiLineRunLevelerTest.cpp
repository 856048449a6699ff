#include "Timeline/MultiLineRunLeveler.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/Util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Named apart from the whole leveler's tests, which may share a compiler run with these.
namespace RunLevelerTests {

// An item with an extent and an id; the id is its identity.
struct Span
{
    double begin;
    double end;
    int id;
};

bool operator<(Span const& a, Span const& b)
{
    return a.id < b.id;
}

using RunLeveler = MultiLineRunLeveler<Span>;
using Leveler = MultiLineLeveler<Span>;

// An item of a line: where it is, the level it starts from and whether it keeps it.
struct Placed
{
    Span span;
    int level;
    bool keeps = false;
};

using Line = std::vector<Placed>;

// What the whole leveler gives the line's items, each put at the end of its level in the line's
// order, by their ids, which are their places in the line.
std::vector<int> wholeLevels(Line const& line)
{
    Leveler::LevelMap levels;
    Leveler::ActiveSet active;
    for (auto const& entry : line)
    {
        Leveler::Level& members = levels[entry.level];
        members.insert(members.end(), entry.span);
        if (entry.keeps)
            active.insert(entry.span);
    }
    Leveler::activate(levels, active, true);
    std::vector<int> result(line.size());
    for (auto const& [number, members] : levels)
    {
        for (Span const& item : members)
            result.at(static_cast<std::size_t>(item.id)) = number;
    }
    return result;
}

std::vector<int> runLevels(Line const& line)
{
    std::vector<RunLeveler::Entry> entries;
    for (Placed const& placed : line)
        entries.push_back(RunLeveler::entry(placed.span, placed.level, placed.keeps));
    RunLeveler::level(entries);
    std::vector<int> result(entries.size());
    for (auto const& entry : entries)
        result.at(static_cast<std::size_t>(entry.item.id)) = entry.level;
    return result;
}

struct Case
{
    std::string name;
    Line line;
    std::vector<int> expected;
};

TEST(MultiLineRunLeveler, MatchesTheWholeLevelerOnTheEdgesOfRuns)
{
    std::vector<Case> const cases = {
        {"no conflict keeps every level", {{{0, 6, 0}, 0}, {{2, 8, 1}, 1}, {{6, 12, 2}, 0}}, {0, 1, 0}},
        {"touching ends do not overlap", {{{0, 5, 0}, 0}, {{5, 9, 1}, 0}, {{9, 9, 2}, 0}}, {0, 0, 0}},
        {"the later of two moves up", {{{0, 5, 0}, 0}, {{3, 8, 1}, 0}}, {0, 1}},
        {"an item that keeps its level wins", {{{0, 5, 0}, 0}, {{3, 8, 1}, 0, true}}, {1, 0}},
        {"equal starts: the moved ones go up in turn", {{{2, 5, 0}, 0}, {{2, 9, 1}, 0}, {{2, 4, 2}, 0}}, {0, 2, 1}},
        {"a conflict ripples up inside its run",
         {{{0, 10, 0}, 0}, {{1, 4, 1}, 0}, {{3, 12, 2}, 1}, {{11, 14, 3}, 2}},
         {0, 1, 2, 3}},
        {"a run after a touching end is left alone",
         {{{0, 5, 0}, 0}, {{1, 5, 1}, 0}, {{5, 8, 2}, 1}, {{5, 9, 3}, 0}},
         {0, 1, 1, 0}},
        {"a zero-length item at a run's start", {{{4, 4, 0}, 0}, {{4, 7, 1}, 0}, {{5, 6, 2}, 0}}, {0, 0, 1}},
        {"a level out of the table's reach", {{{0, 5, 0}, 7}, {{2, 3, 1}, 7}}, {7, 8}},
    };
    for (Case const& test : cases)
    {
        EXPECT_EQ(runLevels(test.line), test.expected) << test.name;
        EXPECT_EQ(wholeLevels(test.line), test.expected) << test.name;
    }
}

// Short lines of a few sizes on a small grid, so that equal starts, touching ends, zero lengths
// and long items over short ones come often; one line in four out of order.
TEST(MultiLineRunLeveler, MatchesTheWholeLevelerOnRandomLines)
{
    std::mt19937 random(52);
    std::uniform_int_distribution<int> begin(0, 40);
    std::uniform_int_distribution<int> length(0, 8);
    std::uniform_int_distribution<int> level(0, 3);
    std::uniform_int_distribution<int> keeps(0, 5);
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<int> begins(static_cast<std::size_t>(1 + round % 30));
        for (int& value : begins)
            value = begin(random);
        if (round % 4 != 0)
            std::sort(begins.begin(), begins.end());
        Line line;
        for (int value : begins)
        {
            Span const span{double(value), double(value + length(random)), int(line.size())};
            line.push_back({span, level(random), keeps(random) == 0});
        }
        ASSERT_EQ(runLevels(line), wholeLevels(line)) << "round " << round;
    }
}

TEST(MultiLineRunLeveler, PutsALineOutOfOrderInOrderFirst)
{
    Line const line = {{{4, 6, 0}, 0}, {{0, 5, 1}, 0}, {{4, 9, 2}, 0}};
    EXPECT_EQ(runLevels(line), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(wholeLevels(line), runLevels(line));
}

// A clip of a title track as the whole leveler sees it, identified by the clip.
struct TitleSpan
{
    double begin;
    double end;
    Timeline::Clip const* clip;
};

bool operator<(TitleSpan const& a, TitleSpan const& b)
{
    return a.clip < b.clip;
}

// The levels the whole leveler gives the track's clips with the moved one active, its lines
// renumbered first, each clip put at the end of its line in the document's order.
std::map<Timeline::Clip const*, int> wholeTitleLevels(Timeline::Object const& document, Timeline::Clip const* moved)
{
    using Whole = MultiLineLeveler<TitleSpan>;
    auto const spanOf = [&document](Timeline::Clip const* clip) {
        Timeline::ClipTiming const& timing = document.clips.at(clip);
        return TitleSpan{double(timing.timestamp), double(timing.timestamp + timing.duration), clip};
    };
    Whole::LevelMap levels;
    for (auto const& [clip, timing] : document.clips)
        levels[timing.trackLevel].insert(spanOf(clip));
    Whole::activate(levels, spanOf(moved), false);
    std::map<Timeline::Clip const*, int> result;
    for (auto const& [number, members] : levels)
    {
        for (TitleSpan const& item : members)
            result[item.clip] = number;
    }
    return result;
}

// Title tracks of a few sizes on a small grid, on levels with gaps between them, one clip of
// each moved: the track's lines come out as the whole leveler spreads them. Every other track is
// on a few of six lines, the others on as many as forty, as a damaged document may have them.
TEST(MultiLineRunLeveler, TitleTracksAreSpreadAsTheWholeLevelerSpreadsThem)
{
    std::mt19937 random(21);
    std::uniform_int_distribution<int> begin(0, 40);
    std::uniform_int_distribution<int> length(0, 8);
    std::uniform_int_distribution<int> fewLevels(0, 5);
    std::uniform_int_distribution<int> manyLevels(-5, 35);
    for (int round = 0; round < 1000; ++round)
    {
        auto& level = round % 2 == 0 ? fewLevels : manyLevels;
        std::vector<std::unique_ptr<Timeline::Clip>> clips;
        Timeline::Object document;
        for (int index = 0; index <= round % 40; ++index)
        {
            clips.push_back(std::make_unique<Timeline::Clip>());
            Timeline::ClipTiming timing;
            timing.track = Timeline::TitleTrack;
            timing.trackLevel = level(random);
            timing.timestamp = begin(random);
            timing.duration = length(random);
            document.clips[clips.back().get()] = timing;
        }
        Timeline::Clip const* const moved = clips[static_cast<std::size_t>(round) % clips.size()].get();
        std::map<Timeline::Clip const*, int> const expected = wholeTitleLevels(document, moved);
        Timeline::Util::updateLevels(&document, moved);
        std::map<Timeline::Clip const*, int> levels;
        for (auto const& [clip, timing] : document.clips)
            levels[clip] = timing.trackLevel;
        ASSERT_EQ(levels, expected) << "round " << round;
    }
}

} // namespace RunLevelerTests
