/*
 * Checks how Effect::Helper answers requests to sort an effect list, to remove groups of effects
 * from it and to add a default inset. Requests publishes a message that points at the list, the
 * helper changes that list in place, and the test looks at it afterwards. The two objects never
 * refer to each other; it is enough that the helper is alive when the message goes out. Since each
 * message is handled twice, the expected lists also show that a second handling changes nothing
 * more.
 */
#include "Effect/AutoEnhance.h"
#include "Effect/Blur.h"
#include "Effect/ChromaKey.h"
#include "Effect/Cutaway.h"
#include "Effect/EffectHelper.h"
#include "Effect/EffectSorter.h"
#include "Effect/Helper.h"
#include "Effect/ManualEnhance.h"
#include "Effect/Mosaic.h"
#include "Effect/Opacity.h"
#include "Effect/PictureInPicture.h"
#include "Effect/Sharpen.h"
#include "Effect/SideBySide.h"
#include "Effect/Transpose.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <type_traits>

namespace {

using testing::ElementsAre;
using EffectList = std::deque<Effect::Object const*>;

// Sends the helper's requests with a null target, as the timeline and the media pipeline do,
// so the helper handles each one twice.
class Requests : public Effect::EffectHelper, public Effect::EffectSorter
{
public:
    // Agent is a virtual base, so the most derived class has to construct it, and not EffectHelper
    // or EffectSorter.
    Requests()
        : Message::Details::Agent("Requests")
    {
    }

    template <class Request>
    void send(EffectList& effects) const
    {
        Request request;
        request.target = nullptr;
        request.list = &effects;
        // The sort request goes out through EffectSorter and the others through EffectHelper; the
        // cast names the base whose publish is meant. Only the branch that fits the request type
        // is compiled.
        if constexpr (std::is_same_v<Request, Effect::Details::SortRequest>)
            static_cast<Effect::EffectSorter const&>(*this).publish(request);
        else
            static_cast<Effect::EffectHelper const&>(*this).publish(request);
    }

    // The helper may append a newly allocated effect here, which then belongs to the owner of the
    // list; the tests delete it.
    void addDefault(EffectList& effects) const
    {
        Effect::Details::AddDefaultPiPEffectRequest request;
        request.target = nullptr;
        request.list = &effects;
        static_cast<Effect::EffectHelper const&>(*this).publish(request);
    }
};

class EffectHelperRequests : public testing::Test
{
protected:
    // No test names the helper, yet it has to exist, because it is the one that receives what
    // requests publishes.
    Effect::Helper const helper;
    Requests const requests;
};

TEST_F(EffectHelperRequests, SortingPutsTheEnhancementsFirstAndTheTwoTrackKindsLast)
{
    Effect::Opacity const opacity;
    Effect::Blur const blur;
    Effect::ManualEnhance const manual;
    Effect::PictureInPicture const inset;
    Effect::Sharpen const sharpen;
    Effect::AutoEnhance const automatic;
    Effect::Transpose const turn;
    // The enhancements manual and automatic move to the front and opacity and inset to the back;
    // within each group the order of this list stays, so blur remains ahead of sharpen.
    EffectList effects = {&opacity, &blur, &manual, &inset, &sharpen, &automatic};
    requests.send<Effect::Details::SortRequest>(effects);
    EXPECT_THAT(effects, ElementsAre(&manual, &automatic, &blur, &sharpen, &opacity, &inset));

    // The transpose belongs to neither end, so it only has to move ahead of the inset.
    effects = {&inset, &turn};
    requests.send<Effect::Details::SortRequest>(effects);
    EXPECT_THAT(effects, ElementsAre(&turn, &inset));
}

TEST_F(EffectHelperRequests, RemovalsKeepTheChromaKeyAndTakeTheTranspose)
{
    Effect::Cutaway const cutaway;
    Effect::Blur const blur;
    Effect::Opacity const opacity;
    Effect::Mosaic const mosaic;
    Effect::ChromaKey const key;
    // Cutaway and opacity go, while the rest keep their order. The chroma key stays, although the
    // sort puts it in the same back group as those two.
    EffectList effects = {&cutaway, &blur, &key, &opacity, &mosaic};
    requests.send<Effect::Details::RemoveAllPiPEffectsRequest>(effects);
    EXPECT_THAT(effects, ElementsAre(&blur, &key, &mosaic));

    Effect::Transpose const turn;
    Effect::AutoEnhance const automatic;
    // The same transpose is listed twice, at both ends, so removing just the first match would
    // leave one behind.
    effects = {&turn, &blur, &automatic, &turn};
    requests.send<Effect::Details::RemoveAllIndependendEffectsRequest>(effects);
    EXPECT_THAT(effects, ElementsAre(&blur));
}

// The request reaches the helper twice; the clip still gets one inset, in the top-right quarter.
TEST_F(EffectHelperRequests, OneDefaultInsetHoweverOftenItIsAsked)
{
    Effect::Blur const blur;
    EffectList effects = {&blur};
    requests.addDefault(effects);
    // Two requests with two deliveries each make four handlings, and still only one effect may be
    // added to the blur.
    requests.addDefault(effects);
    ASSERT_EQ(effects.size(), 2u);
    // Takes over the effect the helper allocated, so it is freed even when a check below fails.
    std::unique_ptr<Effect::Object const> const added(effects.back());
    auto const* const inset = dynamic_cast<Effect::PictureInPicture const*>(added.get());
    ASSERT_NE(inset, nullptr);
    EXPECT_EQ(inset->id, 12u);
    EXPECT_EQ(inset->uniqueId, 32769u);
    // Offset 0.5 plus scale 0.5 reaches 1.0, the right edge; vertically the inset runs from 0.0 to
    // 0.5.
    EXPECT_EQ(inset->offsetX, 0.5);
    EXPECT_EQ(inset->offsetY, 0.0);
    EXPECT_EQ(inset->scaleX, 0.5);
    EXPECT_EQ(inset->scaleY, 0.5);
    EXPECT_TRUE(inset->keepAspect);

    // An empty list has no effect to place the inset after, and must get one all the same.
    EffectList empty;
    requests.addDefault(empty);
    ASSERT_EQ(empty.size(), 1u);
    delete empty.front();
}

TEST_F(EffectHelperRequests, AClipThatShowsOnAPartOfTheFrameAlreadyGetsNoInset)
{
    // Side by side has the same uniqueId as the inset, and its presence is enough to keep the
    // helper from adding one.
    Effect::SideBySide const side;
    EffectList effects = {&side};
    requests.addDefault(effects);
    EXPECT_THAT(effects, ElementsAre(&side));
}

} // namespace
