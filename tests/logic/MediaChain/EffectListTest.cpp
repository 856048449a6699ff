/*
 * Tests the messages that edit a clip's effect list and fetch the settings of an effect. For the
 * list, EffectRecords owns one record per kind, afterRequest publishes a removal request on a copy
 * of its list, and the kinds left over are compared. An Effect::Helper answers these requests just
 * by being alive. The settings tests use the test factory in the same way, with and without one
 * present.
 */
#include "ChainTestSupport.h"
#include "LogCapture.h"

#include "Effect/EffectHelper.h"
#include "Effect/Helper.h"
#include "Effect/SettingsRequester.h"

#include "serialize/ObjectFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing::Contains;
using testing::ElementsAreArray;
using EffectList = std::deque<Effect::Object const*>;

class Sender : public Effect::EffectHelper
{
public:
    // Agent is a virtual base, so the most derived class has to construct it.
    Sender()
        : Message::Details::Agent("Sender")
    {
    }
};

// One record per kind in `kinds`, in that order.
class EffectRecords
{
public:
    explicit EffectRecords(std::vector<std::uint32_t> const& kinds)
    {
        for (std::uint32_t const kind : kinds) {
            records_.push_back(effectOfKind(kind));
            // The pointer stays valid when records_ grows, because only the unique_ptrs move and
            // not the records.
            list.push_back(records_.back().get());
        }
    }

    std::vector<std::uint32_t> kindsOf(EffectList const& effects) const
    {
        std::vector<std::uint32_t> kinds;
        // A null entry is reported as kind 0, which keeps its place in the result visible.
        for (Effect::Object const* effect : effects)
            kinds.push_back(effect ? effect->id : 0);
        return kinds;
    }

    EffectList list;

private:
    std::vector<std::unique_ptr<Effect::Object>> records_;
};

// The list is taken by value, so the request edits a copy and the same records can serve several
// requests. The result is read straight after publish, which relies on the helper working inside
// that call.
template <class Request>
std::vector<std::uint32_t> afterRequest(EffectRecords const& records, EffectList effects)
{
    Sender sender;
    Request request;
    request.target = nullptr;
    request.list = &effects;
    sender.publish(request);
    return records.kindsOf(effects);
}

TEST(EffectObject, PlainRecordIsCreatedByItsArchiveName)
{
    std::unique_ptr<Serialize::ISerializable> const created(Serialize::ObjectFactory().CreateObject("Effect::Object"));
    // The cast only looks at the object; `created` goes on owning it.
    auto const* effect = dynamic_cast<Effect::Object const*>(created.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetNameInArchive(), "Effect::Object");
    EXPECT_EQ(effect->id, 0u);
    EXPECT_EQ(effect->uniqueId, 0u);
    EXPECT_EQ(effect->type(), 0);
    EXPECT_TRUE(effect->tag.empty());
}

TEST(EffectHelper, RemovesTheRequestedKindsKeepingTheOrderOfTheRest)
{
    Effect::Helper helper;
    // The first request takes out 14, 16, 12 and 13, the second 1, 23 and 35. Kinds 22 and 15
    // survive both, and 7 is listed twice to show that repeated kinds are kept too.
    EffectRecords const records({14, 7, 16, 22, 15, 1, 12, 23, 13, 35, 7});
    EXPECT_THAT(afterRequest<Effect::Details::RemoveAllPiPEffectsRequest>(records, records.list),
                ElementsAreArray({7u, 22u, 15u, 1u, 23u, 35u, 7u}));
    EXPECT_THAT(afterRequest<Effect::Details::RemoveAllIndependendEffectsRequest>(records, records.list),
                ElementsAreArray({14u, 7u, 16u, 22u, 15u, 12u, 13u, 7u}));
}

TEST(EffectHelper, LeavesTheListAloneWhenNoHelperExistsOrNothingMatches)
{
    EffectRecords const records({1, 12, 7});
    // No helper is alive yet, so even kind 12, which the request would otherwise remove, stays.
    EXPECT_THAT(afterRequest<Effect::Details::RemoveAllPiPEffectsRequest>(records, records.list),
                ElementsAreArray({1u, 12u, 7u}));
    Effect::Helper helper;
    EffectRecords const ordinary({7, 15, 2});
    EXPECT_THAT(afterRequest<Effect::Details::RemoveAllIndependendEffectsRequest>(ordinary, ordinary.list),
                ElementsAreArray({7u, 15u, 2u}));
    // An empty list is valid input and stays empty.
    EXPECT_TRUE(afterRequest<Effect::Details::RemoveAllPiPEffectsRequest>(ordinary, EffectList()).empty());
}

TEST(EffectHelper, KeepsNullEntriesOfAList)
{
    Effect::Helper helper;
    EffectRecords const records({12, 7});
    EffectList withNull = records.list;
    // The list is now 12, null, 7. Removing 12 must neither dereference the null nor drop it,
    // which leaves 0 and 7 as reported kinds.
    withNull.insert(withNull.begin() + 1, nullptr);
    EXPECT_THAT(afterRequest<Effect::Details::RemoveAllPiPEffectsRequest>(records, withNull),
                ElementsAreArray({0u, 7u}));
}

TEST(SettingsRequester, HoldsTheAnsweredSettingsAndTheirEngine)
{
    TestSettingsFactory factory;
    factory.answer(7, [] { return new Zanvel::Proc::SettingsResizer(clipResize(32, 24)); },
                   Zanvel::Proc::ImplNames::OGL);
    std::unique_ptr<Effect::Object> const blur = effectOfKind(7);
    // Has to be made before the requester to catch its first message. The inner block then ends
    // the requester's life, so that its last message is logged before the texts are checked.
    LogCapture log(2);
    {
        Effect::SettingsRequester const requester(blur.get());
        ASSERT_NE(requester.settings, nullptr);
        EXPECT_EQ(requester.settings->GetClassId(), Zanvel::Proc::SettingsResizer::CLASS_ID);
        EXPECT_EQ(requester.implementationName, Zanvel::Proc::ImplNames::OGL);
    }
    EXPECT_THAT(log.texts(), Contains("Effect::SettingsRequester: created"));
    EXPECT_THAT(log.texts(), Contains("Effect::SettingsRequester: destroyed"));
}

TEST(SettingsRequester, GetsNothingWhenNobodyAnswers)
{
    std::unique_ptr<Effect::Object> const blur = effectOfKind(7);
    // With no factory alive the constructor still succeeds and leaves both fields empty; only a
    // null effect makes it throw.
    Effect::SettingsRequester const requester(blur.get());
    EXPECT_EQ(requester.settings, nullptr);
    EXPECT_TRUE(requester.implementationName.empty());
    EXPECT_THROW(Effect::SettingsRequester(nullptr), std::invalid_argument);
}

} // namespace
