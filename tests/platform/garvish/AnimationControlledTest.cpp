/*
 * Checks that animations which are not started can be driven by setting their time, and that the
 * property they write then depends on that time alone. The targets are bare QObjects with dynamic
 * properties, written by the code under test and read back here. The other classes turn the
 * position of a QTimeLine into a relative time or a switched property, or pass a time on to an
 * animation; the time lines are moved by hand too, so no test waits.
 */
#include "Zanvel/Util/PropertyAnimationControlled.h"
#include "Zanvel/Util/PropertyTimeSwitcher.h"
#include "Zanvel/Util/RelativeTimeMediator.h"
#include "Zanvel/Util/SequentialAnimationControlled.h"
#include "Zanvel/Util/TimelineAnimationWrapper.h"

#include <QObject>
#include <QTimeLine>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Zanvel::Util;

double opacityOf(QObject const& object)
{
    // A property not yet set reads as 0.
    return object.property("opacity").toDouble();
}

PropertyAnimationControlled* fade(QObject& target, double from, double to, int duration)
{
    // The target is passed twice: as the object to animate and as the parent that deletes the
    // animation.
    auto* animation = new PropertyAnimationControlled(&target, "opacity", &target);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(duration);
    return animation;
}

// A title's time line: the frame number is the time in ms.
void setUpTimeLine(QTimeLine& timeLine, int length)
{
    timeLine.setDuration(length);
    timeLine.setFrameRange(0, length);
    // The default curve of a QTimeLine eases in and out, which would make the frame differ from
    // the time.
    timeLine.setEasingCurve(QEasingCurve::Linear);
}

TEST(PropertyAnimationControlled, WritesThePropertyWhileStopped)
{
    QObject target;
    target.setProperty("opacity", 0.25);
    PropertyAnimationControlled* animation = fade(target, 0.0, 1.0, 1000);
    ASSERT_EQ(animation->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(opacityOf(target), 0.25) << "setting it up writes nothing";
    animation->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(opacityOf(target), 0.0);
    animation->setCurrentTime(500);
    EXPECT_DOUBLE_EQ(opacityOf(target), 0.5);
    // Past the end the time is held at the duration of 1000, which gives the end value.
    animation->setCurrentTime(5000);
    EXPECT_DOUBLE_EQ(opacityOf(target), 1.0);
    animation->setCurrentTime(250);
    EXPECT_DOUBLE_EQ(opacityOf(target), 0.25);
}

// Fade in over 500 ms, rest 1000 ms, fade out over 500 ms.
struct FadeInOutGroup
{
    FadeInOutGroup()
    {
        group = new SequentialAnimationControlled(&target);
        group->addAnimation(fade(target, 0.0, 1.0, 500));
        group->addPause(1000);
        group->addAnimation(fade(target, 1.0, 0.0, 500));
    }

    // Reads the target after one seek, so the result shows whatever the group's parts have left in
    // the property.
    double opacityAt(int time)
    {
        group->setCurrentTime(time);
        return opacityOf(target);
    }

    QObject target;
    SequentialAnimationControlled* group = nullptr;
};

TEST(SequentialAnimationControlled, AnyTimeShowsOnePictureHoweverItIsReached)
{
    FadeInOutGroup seeked;
    std::vector<int> const times = {0, 250, 499, 500, 1200, 1500, 1750, 2000, 2600};
    std::vector<double> fresh;
    for (int time : times) {
        // A new group reaches each time in a single step; these values are the measure for the
        // group that is moved about below.
        FadeInOutGroup first;
        fresh.push_back(first.opacityAt(time));
    }
    // At 250 the first fade is half done, 1200 lies in the pause, 1750 is 250 ms into the fade
    // out, and 2000 is its end.
    EXPECT_DOUBLE_EQ(fresh[1], 0.5);
    EXPECT_DOUBLE_EQ(fresh[4], 1.0);
    EXPECT_DOUBLE_EQ(fresh[6], 0.5);
    EXPECT_DOUBLE_EQ(fresh[7], 0.0);

    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_DOUBLE_EQ(seeked.opacityAt(times[i]), fresh[i]) << "forwards to " << times[i];
    for (std::size_t i = times.size(); i-- > 0;)
        EXPECT_DOUBLE_EQ(seeked.opacityAt(times[i]), fresh[i]) << "backwards to " << times[i];
    // Goes to 2000, 250, 1750, 0 and 1200, so fades are passed over in both directions and must
    // still leave the right value.
    for (std::size_t i : {7u, 1u, 6u, 0u, 4u})
        EXPECT_DOUBLE_EQ(seeked.opacityAt(times[i]), fresh[i]) << "jumping to " << times[i];
}

TEST(RelativeTimeMediator, GivesTheExactTimeWithinItsRangeFromTheStart)
{
    QTimeLine timeLine;
    setUpTimeLine(timeLine, 10000);
    RelativeTimeMediator mediator(&timeLine, nullptr);
    std::vector<int> seen;
    QObject::connect(&mediator, &RelativeTimeMediator::timeChanged, [&seen](int time) { seen.push_back(time); });

    mediator.setRelativeRange(2000, 5000);
    // The time line stands at 0, before the range, so the relative time is held at 0 and given
    // once.
    ASSERT_EQ(seen, std::vector<int>{0}) << "set from the time line at once";
    // Every millisecond is tried, so an error of one through rounding would be seen.
    for (int time = 2000; time <= 5000; ++time) {
        timeLine.setCurrentTime(time);
        ASSERT_EQ(seen.back(), time - 2000) << "at " << time;
    }
    timeLine.setCurrentTime(7000);
    EXPECT_EQ(seen.back(), 3000);
}

TEST(PropertyTimeSwitcher, ShowsWithinTheWindowForAnyTimeLineLength)
{
    for (int length : {6000, 7919, 60000, 3600000}) {
        SCOPED_TRACE(length);
        QTimeLine timeLine;
        setUpTimeLine(timeLine, length);
        QObject item;
        auto* switcher = new PropertyTimeSwitcher("visible", false, &item);
        switcher->setRange(2000, 5000, true);
        // Set to the wrong state on purpose: following the time line must correct it at once.
        item.setProperty("visible", true);
        switcher->followTimeLine(&timeLine);
        EXPECT_FALSE(item.property("visible").toBool()) << "hidden at time 0 before the time line moves";
        // Both ends of the window count as inside, and the last two times go backwards.
        for (int time : {1999, 2000, 3000, 5000, 5001, 2500, 1999}) {
            timeLine.setCurrentTime(time);
            EXPECT_EQ(item.property("visible").toBool(), time >= 2000 && time <= 5000) << "at " << time;
        }
    }
}

TEST(TimelineAnimationWrapper, SetsTheAnimationAndHoldsNegativeTimesAtZero)
{
    QObject target;
    PropertyAnimationControlled* animation = fade(target, 0.0, 1.0, 1000);
    TimelineAnimationWrapper wrapper(animation, nullptr);
    wrapper.setCurrentTime(750);
    EXPECT_DOUBLE_EQ(opacityOf(target), 0.75);
    wrapper.setCurrentTime(-20);
    EXPECT_DOUBLE_EQ(opacityOf(target), 0.0);
    // The wrapper outlives its animation; the call after this has no expectation and only has to
    // return without using the deleted object.
    delete animation;
    wrapper.setCurrentTime(100);
}

} // namespace
