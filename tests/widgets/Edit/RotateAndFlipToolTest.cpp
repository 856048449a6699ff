/*
 * Checks the rotate, flip and mirror buttons against the effects they leave on a clip. Clicks
 * change the tool's state at once, and the deferred apply then writes that state as effects, or
 * removes an effect whose state has returned to nothing. Tests prepare effects, select the clip,
 * let events run so that the tool loads them, click, wait and look the effects up again. How many
 * clicks fall before one apply matters for rotation, because the stored angle is the plain sum.
 */
#include "EditFixture.h"

#include "Edit/RotateAndFlipControlEditor.h"

#include "Effect/Flip.h"
#include "Effect/Mirror.h"
#include "Effect/Transpose.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace EditToolTest;

class RotateAndFlipToolTest : public EditFixture
{
protected:
    RotateAndFlipToolTest()
    {
        // One clip of each kind the tool has to judge. The tool gets the document only here, as it
        // was built before there was one.
        Document* const content = draft();
        clip = place(*content, video(8000), Timeline::VideoTrack, 0, 4000);
        picture = place(*content, photo(), Timeline::VideoTrack, 4000, 3000);
        music = place(*content, sound(9000), Timeline::MusicTrack, 0, 9000);
        text = place(*content, title(), Timeline::TitleTrack, 0, 2000);
        document = offer(content);
        tool->agent().setTimeline(document);
    }

    // Gives the clip exactly these effects, as another tool would have.
    void giveEffects(std::vector<Effect::Object*> const& effects)
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        // Replaces the whole list, so nothing is left of an earlier row or test step; an empty
        // list makes the clip plain.
        edit->effects.assign(effects.begin(), effects.end());
    }

    static Effect::Transpose* turnedBy(int angle)
    {
        auto* const effect = new Effect::Transpose;
        effect->angle = angle;
        return effect;
    }

    void click(char const* name)
    {
        QTest::mouseClick(tool.control<QToolButton>(name), Qt::LeftButton);
    }

    bool isChecked(char const* name) const
    {
        return tool.control<QToolButton>(name)->isChecked();
    }

    // The stored rotation; none without a rotation effect.
    std::optional<int> angle() const
    {
        for (Effect::Object const* effect : clip->effects)
        {
            if (auto const* turn = dynamic_cast<Effect::Transpose const*>(effect))
                return turn->angle;
        }
        // Having no rotation effect is kept apart from an effect with angle 0.
        return std::nullopt;
    }

    // Finds the clip's first effect of the kind, or null. The tests ask again after each apply
    // instead of keeping the pointer, since an apply can change the list.
    template <class T>
    T const* effect() const
    {
        for (Effect::Object const* one : clip->effects)
        {
            if (auto const* typed = dynamic_cast<T const*>(one))
                return typed;
        }
        return nullptr;
    }

    Clip const* clip = nullptr;
    Clip const* picture = nullptr;
    Clip const* music = nullptr;
    Clip const* text = nullptr;
    ShownTool<RotateAndFlipControlEditor> tool{nullptr};
};

// Clicks add quarter turns to the clip's angle, summed as they are, until the apply; a sum
// that makes full turns takes the rotation away.
TEST_F(RotateAndFlipToolTest, RotateClicksAddUpToTheStoredAngle)
{
    struct Row
    {
        char const* name;
        std::optional<int> before;
        std::vector<char const*> clicks;
        std::optional<int> after;
    };
    char const* const cw = "rotateClockWise";
    char const* const ccw = "rotateCounterClockWise";
    // A clockwise click adds 90 and a counter-clockwise one 270. The sum is stored unreduced: 90 +
    // 4 * 90 is 450, not 90, and 180 + 90 + 270 is 540. Only a multiple of 360 removes the effect,
    // as with 270 + 90, or with there and back from upright, 90 + 270.
    Row const rows[] = {
        {"four turns of an upright clip", std::nullopt, {cw, cw, cw, cw}, std::nullopt},
        {"four turns of a turned clip", 90, {cw, cw, cw, cw}, 450},
        {"there and back on a clip at 180", 180, {cw, ccw}, 540},
        {"there and back on an upright clip", std::nullopt, {cw, ccw}, std::nullopt},
        {"one counter-clockwise", std::nullopt, {ccw}, 270},
        {"one clockwise from 270", 270, {cw}, std::nullopt},
        {"one clockwise from 180", 180, {cw}, 270},
        {"one counter-clockwise from 180", 180, {ccw}, 450},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts from its own angle, not from what the row before left. Both arms name
        // the vector type, as the conditional needs one common type.
        giveEffects(row.before ? std::vector<Effect::Object*>{turnedBy(*row.before)} : std::vector<Effect::Object*>{});
        select({clip});
        pumpAWhile();
        // All clicks of a row are made before the wait, so that a single apply sees their sum.
        for (char const* button : row.clicks)
            click(button);
        waitForApply();
        EXPECT_EQ(angle(), row.after);
    }
}

TEST_F(RotateAndFlipToolTest, ClicksAppliedOneByOneGoRound)
{
    select({clip});
    pumpAWhile();
    std::vector<std::optional<int>> angles;
    for (int turn = 0; turn < 5; ++turn)
    {
        click("rotateClockWise");
        // With an apply after each click, the next click starts from the stored angle. The fourth
        // reaches 360 and removes the effect, so the fifth starts from upright and gives 90
        // instead of 450.
        waitForApply();
        angles.push_back(angle());
    }
    EXPECT_EQ(angles, (std::vector<std::optional<int>>{90, 180, 270, std::nullopt, 90}));
    EXPECT_TRUE(tool->isApplied());
}

TEST_F(RotateAndFlipToolTest, FlipAndMirrorButtonsShowAndWriteTheirEffects)
{
    select({clip});
    pumpAWhile();
    click("flipVertical");
    click("flipHorizontal");
    click("mirrorHorizontal");
    waitForApply();
    ASSERT_NE(effect<Effect::Flip>(), nullptr);
    // Both flips share one effect, with a flag for each direction.
    EXPECT_TRUE(effect<Effect::Flip>()->vertical && effect<Effect::Flip>()->horizontal);
    ASSERT_NE(effect<Effect::Mirror>(), nullptr);
    // Button and field names are crossed: `mirrorHorizontal` sets the field `vertical`, and
    // `mirrorVertical` sets `horizontal`.
    EXPECT_EQ(effect<Effect::Mirror>()->vertical, 1);
    EXPECT_EQ(effect<Effect::Mirror>()->horizontal, 0);

    // One mirror at a time.
    click("mirrorKaleidoscope");
    // Checked before the wait: the other mirror button goes off with the click, not with the
    // apply.
    EXPECT_FALSE(isChecked("mirrorHorizontal"));
    waitForApply();
    ASSERT_NE(effect<Effect::Mirror>(), nullptr);
    // The kaleidoscope is both mirror fields at 1.
    EXPECT_EQ(effect<Effect::Mirror>()->vertical, 1);
    EXPECT_EQ(effect<Effect::Mirror>()->horizontal, 1);

    // A second click switches each button off. With nothing left on, the apply removes the effects
    // rather than storing them with all flags off, and the tool no longer counts as applied.
    click("flipVertical");
    click("flipHorizontal");
    click("mirrorKaleidoscope");
    waitForApply();
    EXPECT_TRUE(clip->effects.empty());
    EXPECT_FALSE(tool->isApplied());
}

// An assistive tool toggles a button without clicking it: the flips and mirrors follow.
TEST_F(RotateAndFlipToolTest, TogglesWriteTheEffectsAsClicksDo)
{
    select({clip});
    pumpAWhile();
    // `toggle` changes the checked state without the button's `clicked` signal, so a tool that
    // listened only to clicks would miss it.
    auto const toggle = [this](char const* name) { tool.control<QToolButton>(name)->toggle(); };
    // A flip alone: a mirror's apply would write the flip's state along with its own.
    toggle("flipHorizontal");
    waitForApply();
    ASSERT_NE(effect<Effect::Flip>(), nullptr);
    EXPECT_TRUE(effect<Effect::Flip>()->horizontal);
    EXPECT_FALSE(effect<Effect::Flip>()->vertical);
    toggle("mirrorVertical");
    waitForApply();
    ASSERT_NE(effect<Effect::Mirror>(), nullptr);
    EXPECT_EQ(effect<Effect::Mirror>()->horizontal, 1);
    // Toggling back removes the mirror and then the flip, each with its own apply.
    toggle("mirrorVertical");
    waitForApply();
    toggle("flipHorizontal");
    waitForApply();
    EXPECT_TRUE(clip->effects.empty());
}

// Only a mirror field of exactly 1 shows; the next apply takes such a mirror away.
TEST_F(RotateAndFlipToolTest, AMirrorOfOtherValuesLoadsOff)
{
    auto* const odd = new Effect::Mirror;
    // 2 is neither off (0) nor on (1), so no mirror button can stand for it. The flip beside it
    // shows that the rest of the clip's effects still load.
    odd->vertical = 2;
    auto* const flip = new Effect::Flip;
    flip->horizontal = true;
    giveEffects({odd, flip});
    select({clip});
    pumpAWhile();
    EXPECT_FALSE(isChecked("mirrorHorizontal") || isChecked("mirrorVertical") || isChecked("mirrorKaleidoscope"));
    EXPECT_TRUE(isChecked("flipHorizontal"));

    // The click concerns a flip only, but the apply writes the mirror state too. No mirror button
    // is on, so the odd mirror goes, while the loaded horizontal flip is kept and joined by the
    // vertical one.
    click("flipVertical");
    waitForApply();
    EXPECT_EQ(effect<Effect::Mirror>(), nullptr);
    ASSERT_NE(effect<Effect::Flip>(), nullptr);
    EXPECT_TRUE(effect<Effect::Flip>()->vertical && effect<Effect::Flip>()->horizontal);

    // Clearing takes all three kinds away in one change.
    click("rotateClockWise");
    waitForApply();
    // Counted after the rotation's own apply, so that the one further step belongs to the
    // clearing.
    int const steps = undoSteps();
    tool->clear();
    pumpAWhile();
    EXPECT_TRUE(clip->effects.empty());
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(RotateAndFlipToolTest, StillImagesAreAcceptedAndOtherKindsNot)
{
    // A photo or a video clip is accepted alone, but not the two together: the tool works on a
    // single clip. Sound and titles are refused even alone.
    std::pair<ClipSet, bool> const rows[] = {
        {{picture}, true}, {{clip}, true}, {{music}, false}, {{text}, false}, {{clip, picture}, false}};
    for (auto const& [selection, accepted] : rows)
    {
        select(selection);
        EXPECT_EQ(tool->isEnabled(), accepted) << namesOf(selection);
    }
}

} // namespace
