/*
 * Checks the order in which Effect::Helper sorts effects: enhancements, then ordinary kinds, then
 * the kinds of the back, with the given order kept inside each rank. The records are plain
 * Effect::Object instances that differ in their id, so the rank has to come from the id and not
 * from the class. Sender publishes a request pointing at a list, the helper reorders that list in
 * place, and the tests compare ids or, where equal kinds must be told apart, the pointers
 * themselves.
 */
#include "Effect/EffectSorter.h"
#include "Effect/Helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using EffectList = std::deque<Effect::Object const*>;

class Sender : public Effect::EffectSorter
{
public:
    // Agent is a virtual base, so this class has to construct it itself.
    Sender()
        : Message::Details::Agent("Sender")
    {
    }

    // Sends with a null target, as the clip engine does, so the helper handles it twice.
    void sort(EffectList& effects) const
    {
        Effect::Details::SortRequest request;
        request.target = nullptr;
        // The request carries only a pointer, so the caller's own list is reordered; the tests
        // read it as soon as publish returns.
        request.list = &effects;
        publish(request);
    }
};

std::unique_ptr<Effect::Object> effectOfKind(std::uint32_t kind)
{
    auto effect = std::make_unique<Effect::Object>();
    effect->id = kind;
    return effect;
}

// Plain records of the given kinds, listed in that order.
class EffectRecords
{
public:
    // Growing records_ moves the owning pointers but not the effects they point to, so the raw
    // pointers already in list stay valid.
    explicit EffectRecords(std::vector<std::uint32_t> const& kinds)
    {
        for (std::uint32_t const kind : kinds) {
            records_.push_back(effectOfKind(kind));
            list.push_back(records_.back().get());
        }
    }

    // Counts in the order of creation, even after list has been sorted, because sorting never
    // touches records_. An index out of range throws.
    Effect::Object const* operator[](std::size_t index) const
    {
        return records_.at(index).get();
    }

    // Only borrows its entries, so a test may reorder or copy it freely while the object lives.
    EffectList list;

private:
    std::vector<std::unique_ptr<Effect::Object>> records_;
};

// Reads the id of every entry, so the list must hold no null.
std::vector<std::uint32_t> kindsOf(EffectList const& effects)
{
    std::vector<std::uint32_t> kinds;
    for (Effect::Object const* effect : effects)
        kinds.push_back(effect->id);
    return kinds;
}

class EffectSort : public testing::Test
{
protected:
    Effect::Helper helper;
    Sender sender;
};

// In the mixed list 23 stays ahead of 1 and 16 ahead of 12: the result follows the rank and then
// the given order, never the size of the number.
TEST_F(EffectSort, PutsEnhancementsFirstAndTwoTrackKindsLastKeepingTheOrderWithinARank)
{
    struct Case
    {
        char const* what;
        std::vector<std::uint32_t> kinds;
        std::vector<std::uint32_t> sorted;
    };
    // 1 and 23 are the enhancements, 12 to 16 the two-track kinds, the chroma key and the
    // opacity; 3 and 5 stand for blur and sharpen.
    std::vector<Case> const cases = {
        {"mixed list", {16, 3, 23, 12, 5, 1}, {23, 1, 3, 5, 16, 12}},
        {"chroma key goes to the back", {15, 7, 2}, {7, 2, 15}},
        {"all kinds of the back", {16, 15, 3, 14, 13, 12}, {3, 16, 15, 14, 13, 12}},
        {"transposition is an ordinary kind", {12, 35, 1, 3}, {1, 35, 3, 12}},
        {"already sorted", {1, 7, 16}, {1, 7, 16}},
        {"empty", {}, {}},
    };
    for (Case const& c : cases) {
        // Adds the case's name to a failure message, since the checks share one line.
        SCOPED_TRACE(c.what);
        EffectRecords records(c.kinds);
        sender.sort(records.list);
        EXPECT_THAT(kindsOf(records.list), ElementsAreArray(c.sorted));
    }
}

TEST_F(EffectSort, KeepsRecordsOfOneKindAndRepeatedPointersInTheirOrder)
{
    EffectRecords const records({16, 7, 12, 7, 1});
    // Record 1 is listed twice, and record 3 is another of the same kind, 7. Comparing ids could
    // not tell 1, 3, 1 from 1, 1, 3, so the check compares pointers.
    EffectList effects = {records[0], records[1], records[2], records[3], records[1], records[4], records[2]};
    sender.sort(effects);
    EXPECT_THAT(effects, ElementsAre(records[4], records[1], records[3], records[1], records[0], records[2], records[2]));
}

// Long enough that a sort which is only stable on short lists shows itself.
TEST_F(EffectSort, KeepsTheOrderWithinARankOnALongList)
{
    std::vector<std::uint32_t> kinds;
    // Eight rounds of eight kinds give 64 records: 16 at the front, 24 ordinary and 24 at the
    // back.
    for (int round = 0; round < 8; ++round)
        kinds.insert(kinds.end(), {7, 16, 1, 3, 12, 23, 5, 15});
    EffectRecords records(kinds);
    EffectList expected;
    // Builds the expected list without sorting: one pass over the records for each rank, taking
    // the matches as they come. The order of the ids inside a rank has no influence.
    for (std::vector<std::uint32_t> const& rank : {std::vector<std::uint32_t>{1, 23}, {7, 3, 5}, {16, 12, 15}}) {
        for (Effect::Object const* effect : records.list) {
            if (std::find(rank.begin(), rank.end(), effect->id) != rank.end())
                expected.push_back(effect);
        }
    }
    // Sorts only now, because the passes above need the list in its first order.
    sender.sort(records.list);
    EXPECT_EQ(records.list, expected);
}

TEST_F(EffectSort, TwoDeliveriesGiveTheListOfOneHandling)
{
    EffectRecords const records({14, 3, 23, 16, 5, 1, 15});
    EffectList handledOnce = records.list;
    Effect::Details::SortRequest request;
    request.target = nullptr;
    request.list = &handledOnce;
    // Calls the helper directly, so the request is handled exactly once and gives the list to
    // compare with.
    helper.notify(request);

    EffectList published = records.list;
    sender.sort(published);
    EXPECT_EQ(published, handledOnce);
    // Publishes once more on the sorted list, which must stay as it is.
    sender.sort(published);
    EXPECT_EQ(published, handledOnce);
}

TEST_F(EffectSort, RanksNullEntriesWithTheOrdinaryKinds)
{
    EffectRecords const records({16, 1, 3});
    // The null holds no id to rank by; it lands behind the enhancement, ahead of the 3 it
    // preceded, and before the 16.
    EffectList effects = {records[0], nullptr, records[1], records[2]};
    sender.sort(effects);
    EXPECT_THAT(effects, ElementsAre(records[1], nullptr, records[2], records[0]));
}

// Uses no fixture, so no helper is alive; publishing without a receiver must be harmless and leave
// the list alone.
TEST(EffectSortWithoutHelper, LeavesTheListAsItWas)
{
    EffectRecords records({16, 3, 1});
    EffectList const before = records.list;
    Sender().sort(records.list);
    EXPECT_EQ(records.list, before);
}

} // namespace
