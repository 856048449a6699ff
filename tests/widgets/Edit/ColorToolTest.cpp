/*
 * Drives the colour editor as a user would, by clicking and typing into controls found by object
 * name, and then checks the effects stored on the clip as well as what the controls show. Each
 * test first gives the tool the document, then selects a clip and makes its changes. Changes reach
 * the clip after a delay, so a test waits for the apply before it reads the model, except where
 * hiding the tool is meant to write at once.
 */
#include "EditFixture.h"

#include "Edit/ColorControlEditor.h"

#include "Effect/AutoEnhance.h"
#include "Effect/ManualEnhance.h"
#include "Widgets/ZLabel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace EditToolTest;

class ColorToolTest : public EditFixture
{
protected:
    ColorToolTest()
    {
        // The draft is filled before it is offered. The photo starts at 4000, where the video clip
        // ends, so the two share a track without overlapping.
        Document* const content = draft();
        clip = place(*content, video(8000), Timeline::VideoTrack, 0, 4000);
        picture = place(*content, photo(), Timeline::VideoTrack, 4000, 3000);
        music = place(*content, sound(9000), Timeline::MusicTrack, 0, 9000);
        text = place(*content, title(), Timeline::TitleTrack, 0, 2000);
        document = offer(content);
    }

    // The events are pumped so that the tool has loaded the clip before a test touches its
    // controls.
    void open(Clip const* edited)
    {
        select({edited});
        pumpAWhile();
    }

    void click(char const* name)
    {
        QTest::mouseClick(tool.control<QWidget>(name), Qt::LeftButton);
    }

    void type(char const* name, QString const& value)
    {
        typeInto(tool.control<QDoubleSpinBox>(name), value);
    }

    // Null when the clip has no such effect, since a dynamic_cast of null gives null; tests assert
    // on it before reading fields. The effect is looked up at each call, so no pointer is kept
    // across an apply.
    Effect::AutoEnhance const* automatic() const
    {
        return dynamic_cast<Effect::AutoEnhance const*>(ClipEffects(clip, Effect::AutoEnhance::ID));
    }

    Effect::ManualEnhance const* manual() const
    {
        return dynamic_cast<Effect::ManualEnhance const*>(ClipEffects(clip, Effect::ManualEnhance::ID));
    }

    static Effect::Object const* ClipEffects(Clip const* of, unsigned kind)
    {
        for (Effect::Object const* effect : of->effects)
        {
            if (effect->id == kind)
                return effect;
        }
        return nullptr;
    }

    int slider(char const* name) const
    {
        return tool.control<QSlider>(name)->value();
    }

    Clip const* clip = nullptr;
    Clip const* picture = nullptr;
    Clip const* music = nullptr;
    Clip const* text = nullptr;
    // As a member of the derived fixture it is destroyed before the base, and so before the
    // document it follows.
    ShownTool<ColorControlEditor> tool{nullptr};
};

TEST_F(ColorToolTest, OneVideoOrImageClipIsAccepted)
{
    tool->agent().setTimeline(document);
    struct Row
    {
        char const* name;
        ClipSet selection;
        bool accepted;
    };
    Row const rows[] = {
        {"a video clip", {clip}, true},     {"a still image", {picture}, true}, {"an audio clip", {music}, false},
        {"a title", {text}, false},         {"two clips", {clip, picture}, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        select(row.selection);
        EXPECT_EQ(tool->isEnabled(), row.accepted);
        // A refused selection leaves no clip at all: the video with the photo gives 0, not the one
        // clip that would pass alone.
        EXPECT_EQ(tool->access().currentClips().size(), row.accepted ? 1u : 0u);
    }
    // Without a timeline even the clip accepted above is refused.
    tool->agent().setTimeline(nullptr);
    EXPECT_FALSE(tool->canAccept({clip}));
}

// Each tick writes the automatic enhancement with exactly the ticked corrections; the reload
// that follows leaves the boxes as they are; unticking the last takes the effect away.
TEST_F(ColorToolTest, TheBasicPageWritesTheAutomaticEnhancement)
{
    tool->agent().setTimeline(document);
    open(clip);
    click("magicEnhance");
    waitForApply();
    ASSERT_NE(automatic(), nullptr);
    EXPECT_TRUE(automatic()->magicEnhance);
    EXPECT_FALSE(automatic()->autoContrast || automatic()->autoSaturation || automatic()->autoWhiteBalance);
    EXPECT_TRUE(tool.control<QCheckBox>("magicEnhance")->isChecked());
    EXPECT_TRUE(tool->isApplied());

    // Clicking the label ticks its box. The string has to match the control's object name exactly
    // as spelled here.
    click("constrastLabel");
    waitForApply();
    ASSERT_NE(automatic(), nullptr);
    EXPECT_TRUE(automatic()->autoContrast && automatic()->magicEnhance);
    // One entry only: the second tick must not leave another automatic effect beside the first.
    EXPECT_EQ(kindsOf(clip), (std::vector<unsigned>{Effect::AutoEnhance::ID}));

    // Both boxes are cleared before the wait, so the apply finds no correction left.
    click("magicEnhance");
    click("autoContrast");
    waitForApply();
    EXPECT_TRUE(clip->effects.empty());
    EXPECT_FALSE(tool->isApplied());
}

// Typed gamma and saturation values stand at the nearest slider step and are written so; the
// box then shows what the clip holds.
TEST_F(ColorToolTest, TypedValuesAreStoredAtTheNearestStep)
{
    tool->agent().setTimeline(document);
    open(clip);
    click("advancedButton");
    struct Row
    {
        char const* box;
        QString typed;
        char const* slider;
        int position;
        double gamma;
        double saturation;
    };
    // The rows build on each other, because the clip keeps what earlier rows wrote: the third
    // still expects the gamma of 0.25 from the second. Gamma is 4 to the power of position / 100,
    // so 100 gives 4, -100 gives 0.25 and 0 gives 1. Saturation is position / 100. The values 0.29
    // and 0.57 need rounding: times 100 they fall just below 29 and 57 in a double, and cutting
    // off would give 28 and 56. In the last row the saturation is still off neutral, so the effect
    // stays.
    Row const rows[] = {
        {"gammaSpinBox", "4.00", "gamma", 100, 4.0, 1.0},
        {"gammaSpinBox", "0.25", "gamma", -100, 0.25, 1.0},
        {"saturationSpinBox", "0.29", "saturation", 29, 0.25, 0.29},
        {"saturationSpinBox", "0.57", "saturation", 57, 0.25, 0.57},
        {"gammaSpinBox", "1.00", "gamma", 0, 1.0, 0.57},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.typed.toStdString());
        type(row.box, row.typed);
        waitForApply();
        EXPECT_EQ(slider(row.slider), row.position);
        ASSERT_NE(manual(), nullptr);
        EXPECT_DOUBLE_EQ(manual()->gamma, row.gamma);
        EXPECT_DOUBLE_EQ(manual()->saturation, row.saturation);
        EXPECT_EQ(tool.control<QDoubleSpinBox>(row.box)->text(), row.typed);
    }
}

TEST_F(ColorToolTest, AManualChangeReplacesTheAutomaticEnhancement)
{
    tool->agent().setTimeline(document);
    open(clip);
    click("autoSaturation");
    waitForApply();
    ASSERT_NE(automatic(), nullptr);

    click("advancedButton");
    auto* const brightness = tool.control<QSlider>("brightness");
    // Where the click lands depends on the slider's size and style, so the checks below compare
    // with the slider's own value and only require that it is not 0.
    QTest::mouseClick(brightness, Qt::LeftButton, Qt::NoModifier, QPoint(brightness->width() / 2, brightness->height() / 2));
    QTest::keyClick(brightness, Qt::Key_Right);
    waitForApply();
    EXPECT_EQ(kindsOf(clip), (std::vector<unsigned>{Effect::ManualEnhance::ID}));
    ASSERT_NE(manual(), nullptr);
    EXPECT_EQ(manual()->brightness, brightness->value());
    EXPECT_NE(manual()->brightness, 0);
    EXPECT_FALSE(tool.control<QCheckBox>("autoSaturation")->isChecked());

    // Back at the neutral position, the manual correction goes as well.
    brightness->setFocus();
    // Each key press goes towards zero from the side the slider is on. The loop ends only because
    // the key steps land on 0 exactly.
    while (brightness->value() != 0)
        QTest::keyClick(brightness, brightness->value() > 0 ? Qt::Key_Left : Qt::Key_Right);
    waitForApply();
    EXPECT_TRUE(clip->effects.empty());
}

// A clip's manual correction opens the Advanced page with its values; switching the tool off
// brings the Basic page back; a change of page alone writes nothing.
TEST_F(ColorToolTest, TheClipsEffectChoosesThePage)
{
    tool->agent().setTimeline(document);
    {
        // The edit lives in this block, so it is finished before the clip is opened in the tool.
        auto* const effect = new Effect::ManualEnhance;
        effect->gamma = 2.0;
        effect->contrast = 300;
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->effects.push_back(effect);
    }
    open(clip);
    EXPECT_TRUE(tool.control<QWidget>("advancedColorsFrame")->isVisible());
    // A gamma of 2 is 4 to the power of 0.5, which is position 50.
    EXPECT_EQ(slider("gamma"), 50);
    EXPECT_EQ(slider("contrast"), 127) << "a stored value beyond the range shows clamped";

    click("basicButton");
    // The wait gives an unwanted write the time to happen before the effect is checked.
    waitForApply();
    EXPECT_EQ(kindsOf(clip), (std::vector<unsigned>{Effect::ManualEnhance::ID}));

    click("advancedButton");
    tool.window.hide();
    // With the window hidden, isVisible() would be false for both pages; isHidden() tells which
    // page itself was switched off.
    EXPECT_FALSE(tool.control<QWidget>("basicColorsFrame")->isHidden());
    EXPECT_TRUE(tool.control<QWidget>("advancedColorsFrame")->isHidden());
}

// Hiding the tool within the apply delay writes the change made on the page shown then.
TEST_F(ColorToolTest, HidingSoonAfterAChangeWritesThePageOfTheChange)
{
    tool->agent().setTimeline(document);
    open(clip);
    click("autoWhiteBalance");
    // There is no wait here on purpose: the pending change has to be written by the hiding itself.
    tool.window.hide();
    ASSERT_NE(automatic(), nullptr);
    EXPECT_TRUE(automatic()->autoWhiteBalance);

    tool.window.show();
    pumpAWhile();
    click("advancedButton");
    auto* const hue = tool.control<QSlider>("hue");
    QTest::mouseClick(hue, Qt::LeftButton, Qt::NoModifier, QPoint(hue->width() / 2, hue->height() / 2));
    QTest::keyClick(hue, Qt::Key_Right);
    // Taken before the tool is hidden, so the check does not depend on what the slider shows
    // afterwards.
    int const moved = hue->value();
    tool.window.hide();
    ASSERT_NE(manual(), nullptr);
    EXPECT_EQ(manual()->hue, moved);
    EXPECT_NE(moved, 0);
}

TEST_F(ColorToolTest, UndoTakesOneApplyBack)
{
    tool->agent().setTimeline(document);
    open(clip);
    click("magicEnhance");
    // Waiting after each click keeps the two changes in separate applies. Without this wait they
    // could merge into one, and the single undo below would take back both.
    waitForApply();
    click("autoSaturation");
    waitForApply();
    ASSERT_NE(automatic(), nullptr);
    ASSERT_TRUE(automatic()->autoSaturation);

    undo();
    // The tool reloads from the event loop, so its box is checked only after the pump.
    pumpAWhile();
    ASSERT_NE(automatic(), nullptr);
    EXPECT_TRUE(automatic()->magicEnhance);
    EXPECT_FALSE(automatic()->autoSaturation);
    EXPECT_FALSE(tool.control<QCheckBox>("autoSaturation")->isChecked()) << "the tool follows the undo";

    // Clearing takes both kinds away in one change.
    tool->clear();
    pumpAWhile();
    EXPECT_TRUE(clip->effects.empty());
    EXPECT_FALSE(tool.control<QCheckBox>("magicEnhance")->isChecked());
}

} // namespace
