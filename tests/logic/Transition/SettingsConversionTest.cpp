/*
 * Checks how a transition is turned into the settings object of its effect. Each test fills in a
 * transition and constructs a SettingsRequester for it, whose settings pointer is ready to read
 * once the constructor returns. No test calls the factory directly: the fixture keeps one alive,
 * and requests and answers travel as messages. settingsOf gives typed access to the result, and
 * AnswerCounter shows whether an answer was published at all.
 */
#include "Transition/Blinds.h"
#include "Transition/Blur.h"
#include "Transition/Cross.h"
#include "Transition/DirectCrossFade.h"
#include "Transition/KenBurns.h"
#include "Transition/OrigamiFlips.h"
#include "Transition/Ripple.h"
#include "Transition/SettingsFactory.h"
#include "Transition/SettingsRequester.h"
#include "Transition/Waterbrush.h"
#include "Transition/Wipe.h"

#include "Zanvel/Proc/SettingsTransitionBlinds.h"
#include "Zanvel/Proc/SettingsTransitionCross.h"
#include "Zanvel/Proc/SettingsTransitionCrossfade.h"
#include "Zanvel/Proc/SettingsTransitionKenBurns.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiFlips.h"
#include "Zanvel/Proc/SettingsTransitionRipple.h"
#include "Zanvel/Proc/SettingsTransitionWaterbrush.h"
#include "Zanvel/Proc/SettingsTransitionWipe.h"

#include "Message/Subscriber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <typeinfo>

namespace {

using namespace Zanvel::Proc;

// Counts the answers that the factory publishes about any transition.
class AnswerCounter : public Message::Subscriber<Transition::Details::SettingsNotification> {
public:
    // Agent is not named among the direct bases, so it can be initialised here only because it is
    // a virtual base, which the most derived class has to construct itself.
    AnswerCounter()
        : Message::Details::Agent("AnswerCounter")
    {
        // The null pointer names no particular transition, so answers about every transition are
        // counted.
        subscribe(nullptr);
    }

    void notify(Transition::Details::SettingsNotification const&) override { ++answers; }

    int answers = 0;
};

// A requester's settings as their class; fails the test when they are of another.
template <class SettingsClass> SettingsClass const& settingsOf(Transition::SettingsRequester const& requester)
{
    // The cast gives null both when there are no settings and when they are of another class, so
    // either case ends in the exception. Callers keep the requester alive while they use the
    // returned reference.
    auto const* const typed = dynamic_cast<SettingsClass const*>(requester.settings);
    if (typed == nullptr)
        throw std::bad_cast();
    return *typed;
}

// Googletest builds a new fixture for each test, so every test has its own factory, which exists
// before the test body starts and outlives the requesters made in it.
class TransitionSettingsConversion : public ::testing::Test {
protected:
    Transition::SettingsFactory factory;
};

TEST_F(TransitionSettingsConversion, IdsOfNoKindGetNoSettingsAndNoAnswer)
{
    // The counter has to exist before the first request, or an early answer would go uncounted.
    AnswerCounter const counter;
    // The values are the edges of the gaps between the valid ids, plus the largest one possible. A
    // plain Object is enough, since only its id is set.
    for (std::uint32_t const id : {0u, 26u, 31u, 42u, 47u, 53u, std::numeric_limits<std::uint32_t>::max()}) {
        Transition::Object transition;
        transition.id = id;
        Transition::SettingsRequester const requester(&transition);
        EXPECT_EQ(requester.settings, nullptr) << id;
    }
    // Unknown ids are met with silence, not with an answer that carries null settings.
    EXPECT_EQ(counter.answers, 0);
}

TEST_F(TransitionSettingsConversion, RangedValuesLeaveTheDefaultOutsideTheirRangeAndNumbersPassUnchanged)
{
    Transition::KenBurns kenBurns;
    kenBurns.direction = 9;
    // Fade is passed on without a range check, so -1 becomes the largest unsigned value when it is
    // converted. Direction 9 is out of range and leaves the default in place.
    kenBurns.fade = -1;
    kenBurns.zoom = 50;
    Transition::SettingsRequester const burns(&kenBurns);
    EXPECT_EQ(settingsOf<SettingsTransitionKenBurns>(burns).GetDirection(),
              SettingsTransitionKenBurns().GetDirection());
    EXPECT_EQ(settingsOf<SettingsTransitionKenBurns>(burns).GetFade(), std::numeric_limits<unsigned>::max());
    EXPECT_EQ(settingsOf<SettingsTransitionKenBurns>(burns).GetZoom(), 50u);

    Transition::Blinds blinds;
    blinds.mode = 1;
    Transition::SettingsRequester const blindsRequester(&blinds);
    EXPECT_EQ(settingsOf<SettingsTransitionBlinds>(blindsRequester).GetType(), SettingsTransitionBlinds::DOWN);

    Transition::Wipe wipe;
    // Direction 10 is not taken over and the settings hold 3, whereas the 6 used below arrives
    // unchanged.
    wipe.direction = 10;
    wipe.smoothWidth = 7;
    Transition::SettingsRequester const wipeRequester(&wipe);
    EXPECT_EQ(settingsOf<SettingsTransitionWipe>(wipeRequester).direction, 3);
    EXPECT_EQ(settingsOf<SettingsTransitionWipe>(wipeRequester).GetSmoothWidth(), 7);

    // This kind shares the settings class of Wipe. Its smoothPart is not set here, so the smooth
    // width of 4 is the default of the transition.
    Transition::DirectCrossFade soft;
    soft.direction = 6;
    Transition::SettingsRequester const softRequester(&soft);
    EXPECT_EQ(settingsOf<SettingsTransitionWipe>(softRequester).direction, 6);
    EXPECT_EQ(settingsOf<SettingsTransitionWipe>(softRequester).GetSmoothWidth(), 4);

    Transition::Waterbrush brush;
    brush.angle = -45;
    brush.type = 2;
    Transition::SettingsRequester const brushRequester(&brush);
    EXPECT_EQ(settingsOf<SettingsTransitionWaterbrush>(brushRequester).GetAngle(), -45);
    EXPECT_EQ(settingsOf<SettingsTransitionWaterbrush>(brushRequester).GetType(), SettingsTransitionWaterbrush::SMOOTH);
    // Size and rough were not set, so 10 and 70 are the defaults of a new Waterbrush.
    EXPECT_EQ(settingsOf<SettingsTransitionWaterbrush>(brushRequester).GetSize(), 10u);
    EXPECT_EQ(settingsOf<SettingsTransitionWaterbrush>(brushRequester).GetRough(), 70u);
}

TEST_F(TransitionSettingsConversion, RippleTakesItsCentreAndModeOnlyInRange)
{
    struct Case {
        std::int32_t center;
        std::int32_t mode;
        RelativePoint::Centers point;
        SettingsTransitionRipple::Modes expectedMode;
    };
    // The fallback values are taken from a new settings object, so the expectations follow the
    // class if its defaults change.
    SettingsTransitionRipple const defaults;
    // The pairs sit on both sides of the limits: centre 4 and mode 1 are accepted, 5 and 2 are
    // just too large, and -1 is too small for both.
    for (Case const test : {Case {4, 1, RelativePoint::CENTER, SettingsTransitionRipple::WARP},
                            Case {2, 0, RelativePoint::LEFT_BOTTOM, SettingsTransitionRipple::RIPPLE},
                            Case {5, 2, defaults.GetPoint(), defaults.GetMode()},
                            Case {-1, -1, defaults.GetPoint(), defaults.GetMode()}}) {
        Transition::Ripple ripple;
        ripple.center = test.center;
        ripple.mode = test.mode;
        // These four numbers are the same in each case, which shows that a rejected centre or mode
        // does not keep the other fields from being passed on.
        ripple.ampMode = 48;
        ripple.amplitude = 64;
        ripple.period = 16;
        ripple.waveCount = 1;
        Transition::SettingsRequester const requester(&ripple);
        SettingsTransitionRipple const& settings = settingsOf<SettingsTransitionRipple>(requester);
        EXPECT_EQ(settings.GetPoint(), test.point) << test.center;
        EXPECT_EQ(settings.GetMode(), test.expectedMode) << test.mode;
        EXPECT_EQ(settings.GetAmpMode(), 48u);
        EXPECT_EQ(settings.GetAmplitude(), 64u);
        EXPECT_EQ(settings.GetPeriod(), 16u);
        EXPECT_EQ(settings.GetWaveCount(), 1u);
    }
}

TEST_F(TransitionSettingsConversion, FlapsIgnoreTheDirectionAndCrossPassesItsFlag)
{
    Transition::OrigamiFlips flips;
    flips.num = 2;
    flips.direction = 1;
    Transition::SettingsRequester const flipsRequester(&flips);
    EXPECT_EQ(settingsOf<SettingsTransitionOrigamiFlips>(flipsRequester).GetNum(), 2u);

    Transition::Cross cross;
    cross.cross2 = true;
    Transition::SettingsRequester const crossRequester(&cross);
    EXPECT_TRUE(settingsOf<SettingsTransitionCross>(crossRequester).cross2);
}

TEST_F(TransitionSettingsConversion, TheIdPicksTheSettingsAndAClassOfAnotherKindThrows)
{
    Transition::Blur blur;
    // The object is still a Blur, but 2 is the id of Crossfade, and the settings follow the id.
    // Crossfade has no fields of its own that would have to be read from the object.
    blur.id = 2;
    Transition::SettingsRequester const crossfade(&blur);
    EXPECT_NE(dynamic_cast<SettingsTransitionCrossfade const*>(crossfade.settings), nullptr);

    // Created only after the first request, so it counts nothing but the failing one.
    AnswerCounter const counter;
    blur.id = Transition::KenBurns::ID;
    // The KenBurns id calls for fields that a Blur does not have. The failed cast leaves through
    // the requester's constructor and reaches the caller before any answer is published.
    EXPECT_THROW(Transition::SettingsRequester {&blur}, std::bad_cast);
    EXPECT_EQ(counter.answers, 0);
}

TEST_F(TransitionSettingsConversion, EachRequestGetsItsOwnObjectAndTwoLiveRequestersDoNotShareOne)
{
    Transition::Blur blur;
    Transition::SettingsRequester const first(&blur);
    // Both requesters must be alive at the same time. Had the first already gone, its memory could
    // be reused and equal addresses would prove nothing.
    Transition::SettingsRequester const second(&blur);
    ASSERT_NE(first.settings, nullptr);
    ASSERT_NE(second.settings, nullptr);
    EXPECT_NE(first.settings, second.settings);
}

} // namespace
