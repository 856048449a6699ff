/*
 * Checks the general settings tool by typing into its controls as a user does and reading the
 * clips afterwards. A selection loads values into the rows; a typed value waits for the tool's
 * deferred apply, which writes volume and opacity to the clips and speed, duration and fades to
 * the document's timing. A video clip's volume and fades also reach its linked sound. Tests
 * therefore select, let events run, type, wait for the apply and only then compare. Undo steps are
 * counted around an apply to show that it is one change.
 */
#include "EditFixture.h"

#include "Edit/GeneralSettingsEditor.h"

#include "Effect/Opacity.h"
#include "Widgets/ZDoubleSlider.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace EditToolTest;

// One of each kind of clip, with the sound of the video clips linked below them.
class GeneralSettingsToolTest : public EditFixture
{
protected:
    GeneralSettingsToolTest()
    {
        Document* const content = draft();
        Clip const* sound = nullptr;
        withSound = named(videoWithSound(*content, 0, 4000, &sound), "video");
        soundPart = named(sound, "sound");
        faster = named(place(*content, video(8000), Timeline::VideoTrack, 4000, 2000), "faster");
        // The material is 8000 long and plays in 4000, so this clip runs at 200 %.
        content->clips.at(faster).sourceDuration = 4000;
        // The two stills differ in length, 3000 and 5000, which the duration test needs.
        still = named(place(*content, photo(), Timeline::VideoTrack, 6000, 3000), "still");
        otherStill = named(place(*content, photo(), Timeline::VideoTrack, 9000, 5000), "other still");
        overlay = named(place(*content, video(8000), Timeline::OverlayTrack, 0, 4000), "overlay");
        otherOverlay = named(place(*content, video(8000), Timeline::OverlayTrack, 5000, 4000), "other overlay");
        loud = named(place(*content, EditTest::TimelineEditing::sound(9000), Timeline::MusicTrack, 0, 9000), "loud");
        quiet = named(place(*content, EditTest::TimelineEditing::sound(9000), Timeline::MusicTrack, 9000, 9000), "quiet");
        text = named(place(*content, title(), Timeline::TitleTrack, 0, 2000), "title");
        document = offer(content);
        // The tool was built without a document, as members exist before this body runs; it gets
        // the document once that is filled and offered.
        tool->agent().setTimeline(document);
    }

    void open(ClipSet const& clips)
    {
        // Events must run after the selection, so that the controls have loaded the clips before a
        // test reads or types.
        select(clips);
        pumpAWhile();
    }

    template <class Control>
    Control* control(char const* name) const
    {
        return tool.control<Control>(name);
    }

    void type(char const* name, QString const& value)
    {
        typeInto(control<QAbstractSpinBox>(name), value);
    }

    // Moves the time edit's seconds up or down by key.
    void stepSeconds(int steps)
    {
        auto* const edit = control<QTimeEdit>("durationEdit");
        QTest::mouseClick(edit, Qt::LeftButton);
        // The section is chosen after the click, since a click can move the edit to another
        // section and the keys would then step hours or minutes.
        edit->setCurrentSection(QDateTimeEdit::SecondSection);
        for (int step = 0; step < std::abs(steps); ++step)
            QTest::keyClick(edit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }

    void setVolume(Clip const* clip, int volume)
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->volume = volume;
    }

    void setOpacity(Clip const* clip, double opacity)
    {
        auto* const effect = new Effect::Opacity;
        effect->opacity = opacity;
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->effects.push_back(effect);
    }

    void setTiming(std::function<void(Document&)> change)
    {
        // All changes made by the function fall into one edit of the document, even when it
        // touches several clips.
        EditTest::TimelineEdit edit(editor, document);
        change(*edit);
    }

    Timeline::ClipTiming const& timing(Clip const* clip) const
    {
        // A reference into the document, so it shows later edits; copy it to keep an earlier
        // state. The clip has to be in the document.
        return document->clips.at(clip);
    }

    static double opacityOf(Clip const* clip)
    {
        for (Effect::Object const* effect : clip->effects)
        {
            if (auto const* opacity = dynamic_cast<Effect::Opacity const*>(effect))
                return opacity->opacity;
        }
        // No opacity effect; -1 cannot be mistaken for an opacity, which runs from 0 to 1.
        return -1;
    }

    QString hintOf(char const* name) const
    {
        return control<QWidget>(name)->property("styleHint").toString();
    }

    Clip const* withSound = nullptr;
    Clip const* soundPart = nullptr;
    Clip const* faster = nullptr;
    Clip const* still = nullptr;
    Clip const* otherStill = nullptr;
    Clip const* overlay = nullptr;
    Clip const* otherOverlay = nullptr;
    Clip const* loud = nullptr;
    Clip const* quiet = nullptr;
    Clip const* text = nullptr;
    ShownTool<GeneralSettingsEditor> tool{nullptr};
};

// Which rows a selection enables; each row's label and spin box follow its main control.
TEST_F(GeneralSettingsToolTest, TheSelectionEnablesTheRowsItsClipsHave)
{
    char const* const rowNames[] = {"volume", "speed", "opacity", "duration", "fadeIn", "fadeOut"};
    // Lists the enabled rows in the order of `rowNames`, whatever the selection, so the expected
    // texts must keep that order. The duration row differs from the others: its main control is a
    // time edit, and it has no spin box.
    auto const rows = [this, &rowNames] {
        std::string enabled;
        for (char const* row : rowNames)
        {
            std::string const name = row;
            QWidget* const main = control<QWidget>((name + (name == "duration" ? "Edit" : "Slider")).c_str());
            QWidget* const label = control<QWidget>((name + "Label").c_str());
            EXPECT_EQ(label->isEnabled(), main->isEnabled()) << row;
            if (name != "duration")
                EXPECT_EQ(control<QWidget>((name + "SpinBox").c_str())->isEnabled(), main->isEnabled()) << row;
            if (main->isEnabled())
                enabled += (enabled.empty() ? "" : " ") + name;
        }
        return enabled;
    };
    struct Row
    {
        char const* name;
        ClipSet selection;
        std::string enabled;
    };
    // Clips of two tracks share no row, though each alone has some. The video clip has a volume
    // through its linked sound; the overlay was placed without one and has none, but it has
    // opacity. The still image has a duration in place of a speed.
    Row const table[] = {
        {"two tracks", {withSound, overlay}, ""},
        {"two music clips", {loud, quiet}, "volume speed fadeIn fadeOut"},
        {"a still image", {still}, "duration fadeIn fadeOut"},
        {"a video clip with its sound", {withSound}, "volume speed fadeIn fadeOut"},
        {"an overlay video clip", {overlay}, "speed opacity fadeIn fadeOut"},
        {"titles only", {text}, ""},
    };
    for (Row const& row : table)
    {
        SCOPED_TRACE(row.name);
        open(row.selection);
        EXPECT_EQ(rows(), row.enabled);
    }
    // Looking at clips is not a change: after all these selections nothing counts as applied.
    EXPECT_FALSE(tool->isApplied());
}

TEST_F(GeneralSettingsToolTest, TheVolumeOfAVideoClipIsItsSounds)
{
    // Only the sound gets 150, while the video clip keeps 100, so a slider at 150 must have read
    // the sound.
    setVolume(soundPart, 150);
    open({withSound});
    EXPECT_EQ(control<QSlider>("volumeSlider")->value(), 150);
    type("volumeSpinBox", "200");
    waitForApply();
    EXPECT_EQ(soundPart->volume, 200);
    // The video clip's own volume is left alone by the apply.
    EXPECT_EQ(withSound->volume, 100);

    // Clips that disagree show 100; an apply gives each the slider's value.
    setVolume(loud, 80);
    setVolume(quiet, 120);
    open({loud, quiet});
    EXPECT_EQ(control<QSlider>("volumeSlider")->value(), 100);
    type("volumeSpinBox", "90");
    waitForApply();
    EXPECT_EQ(loud->volume, 90);
    EXPECT_EQ(quiet->volume, 90);
}

TEST_F(GeneralSettingsToolTest, TheSpeedRescalesTheClipsTiming)
{
    open({faster});
    // Speed is the material's length over the length it plays in: 8000 / 4000 is 200 %.
    EXPECT_EQ(control<QSlider>("speedSlider")->value(), 200);
    type("speedSpinBox", "50");
    waitForApply();
    // At 50 % the material of 8000 takes 16000. That is four times the former 4000, so the clip's
    // length on the track grows alike, from 2000 to 8000.
    EXPECT_EQ(timing(faster).sourceDuration, 16000);
    EXPECT_EQ(timing(faster).duration, 8000);

    // Brings `faster` back to 200 %, so that it disagrees with `withSound` at 100 %.
    undo();
    pumpAWhile();
    open({withSound, faster});
    EXPECT_EQ(control<QSlider>("speedSlider")->value(), 100) << "the clips disagree";
    // The control already shows 100, and typing the value shown changes nothing. Going by way of
    // 101 makes 100 a real change; both fall within one apply delay, so only 100 is written.
    type("speedSpinBox", "101");
    type("speedSpinBox", "100");
    waitForApply();
    EXPECT_EQ(timing(withSound).sourceDuration, 8000) << "already at 100 %";
    EXPECT_EQ(timing(faster).sourceDuration, 8000);
}

// A damaged project's clip whose lengths give no speed shows 100 % and is not rescaled.
TEST_F(GeneralSettingsToolTest, AClipWithoutSourceLengthPlaysAtNormalSpeed)
{
    // Material of length 0 leaves no ratio to work out a speed from.
    Clip* const empty = video(0);
    setTiming([empty](Document& content) {
        place(content, empty, Timeline::OverlayTrack, 20000, 3000);
    });
    // The clip joined after the document was offered, so its pointer to the document is set here.
    empty->timeline = document;
    pumpAWhile();
    open({empty});
    ASSERT_TRUE(control<QSlider>("speedSlider")->isEnabled());
    EXPECT_EQ(control<QSlider>("speedSlider")->value(), 100);
    // A copy, not a reference: it has to hold the timing from before the apply.
    Timeline::ClipTiming const before = timing(empty);
    type("speedSpinBox", "40");
    waitForApply();
    EXPECT_TRUE(timing(empty).sameTiming(before));
}

TEST_F(GeneralSettingsToolTest, StillImagesTakeTheDurationTyped)
{
    open({still, otherStill});
    auto* const edit = control<QTimeEdit>("durationEdit");
    // 3000 and 5000 disagree; the edit shows 4 seconds, their mean, and is marked as undefined.
    EXPECT_EQ(edit->time(), QTime(0, 0, 4));
    EXPECT_EQ(hintOf("durationEdit"), "undefined");

    int const steps = undoSteps();
    // Two steps up from the 4 seconds shown make 6, and both stills take 6000, not 2000 more each.
    stepSeconds(2);
    waitForApply();
    EXPECT_EQ(timing(still).duration, 6000);
    EXPECT_EQ(timing(otherStill).duration, 6000);
    EXPECT_EQ(hintOf("durationEdit"), "normal");
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(GeneralSettingsToolTest, FadesReachTheSoundOfVideoClips)
{
    open({withSound});
    type("fadeInSpinBox", "2.5");
    EXPECT_DOUBLE_EQ(control<ZDoubleSlider>("fadeInSlider")->doubleValue(), 2.5);
    waitForApply();
    // The control counts seconds and the timing milliseconds, so 2.5 becomes 2500.
    EXPECT_EQ(timing(withSound).fadeInDuraion, 2500);
    EXPECT_EQ(timing(soundPart).fadeInDuraion, 2500);

    // Clips that disagree show 0, marked; a move gives both the new fade.
    setTiming([this](Document& content) {
        content.clips.at(loud).fadeOutDuraion = 1000;
        content.clips.at(quiet).fadeOutDuraion = 2000;
    });
    open({loud, quiet});
    auto* const slider = control<ZDoubleSlider>("fadeOutSlider");
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0);
    EXPECT_EQ(hintOf("fadeOutSlider"), "undefined");
    EXPECT_EQ(hintOf("fadeOutSpinBox"), "undefined");
    // A click near the left edge keeps the slider at its low end; the keys then raise it in steps
    // of 0.5 until it stands at 1.5. The loop ends only if the keys move the slider.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(2, slider->height() / 2));
    while (slider->doubleValue() < 1.5)
        QTest::keyClick(slider, Qt::Key_Right);
    waitForApply();
    EXPECT_EQ(timing(loud).fadeOutDuraion, 1500);
    EXPECT_EQ(timing(quiet).fadeOutDuraion, 1500);
    EXPECT_EQ(slider->toolTip(), "1.5 sec");
}

TEST_F(GeneralSettingsToolTest, OpacityIsAnEffectOfOverlayClips)
{
    open({overlay});
    auto* const slider = control<QSlider>("opacitySlider");
    // A clip without an opacity effect counts as fully opaque.
    EXPECT_EQ(slider->value(), 100);
    type("opacitySpinBox", "60");
    waitForApply();
    // The control holds per cent and the effect a fraction: 60 is stored as 0.6.
    EXPECT_DOUBLE_EQ(opacityOf(overlay), 0.6);

    setOpacity(overlay, 0.5);
    setOpacity(otherOverlay, 0.7);
    open({overlay, otherOverlay});
    EXPECT_EQ(slider->value(), 100) << "clips that disagree leave the slider where the reset put it";
    // Taken after the edits that set the clips up, so that only the apply is counted.
    int const steps = undoSteps();
    type("opacitySpinBox", "80");
    waitForApply();
    EXPECT_DOUBLE_EQ(opacityOf(overlay), 0.8);
    EXPECT_DOUBLE_EQ(opacityOf(otherOverlay), 0.8);
    EXPECT_EQ(undoSteps(), steps + 1) << "both clips' changes are one step";
    undo();
    pumpAWhile();
    // Each clip gets its own former value back, not a common one.
    EXPECT_DOUBLE_EQ(opacityOf(overlay), 0.5);
    EXPECT_DOUBLE_EQ(opacityOf(otherOverlay), 0.7);
}

// Two controls moved within the apply delay are one apply and one undo step.
TEST_F(GeneralSettingsToolTest, OneApplyOfSeveralEditorsIsOneUndoStep)
{
    open({loud, quiet});
    int const steps = undoSteps();
    // No wait between the two entries: the second must come before the delay started by the first
    // runs out, or there would be two applies.
    type("volumeSpinBox", "40");
    type("speedSpinBox", "50");
    waitForApply();
    EXPECT_EQ(loud->volume, 40);
    EXPECT_EQ(quiet->volume, 40);
    // 9000 of material at 50 % takes 18000.
    EXPECT_EQ(timing(quiet).sourceDuration, 18000);
    EXPECT_EQ(undoSteps(), steps + 1);

    undo();
    pumpAWhile();
    // One undo takes back both the volumes and the speed.
    EXPECT_EQ(loud->volume, 100);
    EXPECT_EQ(quiet->volume, 100);
    EXPECT_EQ(timing(quiet).sourceDuration, 9000);
    EXPECT_EQ(control<QSlider>("volumeSlider")->value(), 100) << "the tool follows the undo";
}

// A clip an editor reaches through a link can leave the document before the apply that was
// asked for it; the apply passes over it.
TEST_F(GeneralSettingsToolTest, AnApplyPassesOverClipsThatLeftTheDocument)
{
    open({withSound});
    // The volume is meant for the linked sound alone, the fade for the video clip and its sound.
    // Both are still waiting when the sound is removed.
    type("volumeSpinBox", "30");
    type("fadeInSpinBox", "1.5");
    setTiming([this](Document& content) {
        content.removeClip(soundPart);
        // The link goes with the clip, so that no entry is left for a clip outside the document.
        content.links.erase(soundPart);
    });
    ASSERT_EQ(document->clips.count(soundPart), 0u);
    // No wait follows, so hiding the window has to carry out the pending apply at once.
    tool.window.hide();
    EXPECT_EQ(timing(withSound).fadeInDuraion, 1500);
    // The 30 meant for the sound is dropped and does not fall to the video clip instead.
    EXPECT_EQ(withSound->volume, 100);
}

TEST_F(GeneralSettingsToolTest, SliderToolTipsShowTheirValues)
{
    EXPECT_EQ(control<QSlider>("speedSlider")->toolTip(), "100%");
    open({withSound});
    type("fadeInSpinBox", "2.5");
    // One key adds 0.5 to 2.5, and the whole number is shown without decimals. The tips are read
    // without a wait, as they follow the control and not the apply.
    QTest::keyClick(control<QSlider>("fadeInSlider"), Qt::Key_Right);
    EXPECT_EQ(control<QSlider>("fadeInSlider")->toolTip(), "3 sec");
    type("speedSpinBox", "150");
    EXPECT_EQ(control<QSlider>("speedSlider")->toolTip(), "150%");
}

} // namespace
