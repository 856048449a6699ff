/*
 * Checks the slow motion tool against a real document: which clips it accepts, how a speed
 * rewrites a clip's timing, and how slider and spin box show it. The fixture drafts one clip of
 * each kind and hands the document to the tool's agent. Tests then select a clip, work the
 * controls as a user would, wait for the delayed apply, and read the timing back from the
 * document.
 */
#include "EditFixture.h"

#include "Edit/SlowMotionControlEditor.h"

#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace EditToolTest;

class SlowMotionToolTest : public EditFixture
{
protected:
    SlowMotionToolTest()
    {
        Document* const content = draft();
        clip = place(*content, video(10000), Timeline::VideoTrack, 0, 10000);
        // Played at 200 %: its 10 s of source take 5 s of the timeline.
        fast = place(*content, video(10000), Timeline::OverlayTrack, 0, 5000);
        // This field holds the source's length as played at the clip's speed, so the speed is
        // 10000 / 5000 = 200 %.
        content->clips.at(fast).sourceDuration = 5000;
        picture = place(*content, photo(), Timeline::VideoTrack, 10000, 3000);
        music = place(*content, sound(9000), Timeline::MusicTrack, 0, 9000);
        text = place(*content, title(), Timeline::TitleTrack, 0, 2000);
        document = offer(content);
        tool->agent().setTimeline(document);
    }

    void typePercent(int percent)
    {
        typeInto(tool.control<QSpinBox>("slowMotionSpinBox"), QString::number(percent));
    }

    // The values come in the order source duration, source position, clip duration; the expected
    // vectors rely on it.
    std::vector<long long> timingOf(Clip const* of) const
    {
        Timeline::ClipTiming const& timing = document->clips.at(of);
        return {timing.sourceDuration, timing.sourcePosition, timing.duration};
    }

    int slider() const
    {
        return tool.control<QSlider>("slowMotionSlider")->value();
    }

    Clip const* clip = nullptr;
    Clip const* fast = nullptr;
    Clip const* picture = nullptr;
    Clip const* music = nullptr;
    Clip const* text = nullptr;
    ShownTool<SlowMotionControlEditor> tool{nullptr};
};

// At 50 % the 10000 ms of source take 10000 / 0.5 = 20000 ms, and the clip's own duration grows
// with them while the source position stays 0.
TEST_F(SlowMotionToolTest, ASlowerSpeedStretchesTheClipsTiming)
{
    select({clip});
    pumpAWhile();
    EXPECT_EQ(slider(), 100);
    EXPECT_FALSE(tool->isApplied());

    typePercent(50);
    waitForApply();
    EXPECT_EQ(timingOf(clip), (std::vector<long long>{20000, 0, 20000}));
    EXPECT_TRUE(tool->isApplied());
    EXPECT_EQ(slider(), 50);

    // The same speed again changes nothing; clearing brings normal speed back.
    int const steps = undoSteps();
    // The two entries follow each other without a wait, so the apply finds 50 again, equals the
    // speed the clip has, and adds no undo step.
    typePercent(49);
    typePercent(50);
    waitForApply();
    EXPECT_EQ(undoSteps(), steps);
    tool->clear();
    pumpAWhile();
    EXPECT_EQ(timingOf(clip), (std::vector<long long>{10000, 0, 10000}));
    EXPECT_EQ(slider(), 100);
}

// A clip sped up elsewhere shows the slider at its end and is slowed from there.
TEST_F(SlowMotionToolTest, AFasterClipShowsAtTheTopOfTheRange)
{
    select({fast});
    pumpAWhile();
    EXPECT_EQ(slider(), 100);
    EXPECT_TRUE(tool->isApplied());

    auto* const bar = tool.control<QSlider>("slowMotionSlider");
    // The click lands at the right end, where the slider already stands, so the key then steps
    // from 100 to 99.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 2, bar->height() / 2));
    QTest::keyClick(bar, Qt::Key_Left);
    waitForApply();
    EXPECT_EQ(bar->value(), 99);
    // 10000 / 0.99 is 10101.01, stored as whole milliseconds.
    EXPECT_EQ(timingOf(fast)[0], 10101) << "10 s of source at 0.99";
    EXPECT_EQ(bar->toolTip(), "99%");

    undo();
    pumpAWhile();
    EXPECT_EQ(timingOf(fast)[0], 5000);
}

// The clips clip and fast each work alone in the tests above, so the last row is refused for its
// count.
TEST_F(SlowMotionToolTest, OnlyOneVideoClipThatIsNoStillImageIsAccepted)
{
    std::pair<ClipSet, bool> const rows[] = {
        {{clip}, true}, {{picture}, false}, {{music}, false}, {{text}, false}, {{clip, fast}, false}};
    for (auto const& [selection, accepted] : rows)
    {
        select(selection);
        EXPECT_EQ(tool->isEnabled(), accepted);
    }
}

// A damaged project's clip whose lengths give no speed shows 100 % and is not rescaled.
TEST_F(SlowMotionToolTest, AClipWithoutSourceLengthPlaysAtNormalSpeed)
{
    // With no source length, 0 / 3000 yields no usable speed. The clip is placed at 20000, clear
    // of the overlay clip that ends at 5000.
    Clip* const empty = video(0);
    {
        EditTest::TimelineEdit edit(editor, document);
        place(*edit, empty, Timeline::OverlayTrack, 20000, 3000);
    }
    empty->timeline = document;
    pumpAWhile();
    select({empty});
    pumpAWhile();
    // Without this check, unchanged timing could simply mean that the tool had refused the clip.
    ASSERT_TRUE(tool->isEnabled());
    EXPECT_EQ(slider(), 100);

    std::vector<long long> const before = timingOf(empty);
    typePercent(40);
    waitForApply();
    EXPECT_EQ(timingOf(empty), before);
}

} // namespace
