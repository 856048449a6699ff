/*
 * Edits a clip of the overlay track through its player panel and reads the outcome from the clip's
 * own effects. Each test opens the clip, acts on the panel or on the picture in the scene, and
 * waits for the deferred apply before it looks at the clip. The three modes appear there as effect
 * kinds: 12 for picture in picture, 13 for side by side and 14 for cutaway, one at a time. Further
 * tests follow the strip as it switches between the title and the overlay panel, and check how two
 * pictures in picture compare without any widget.
 */
#include "PlayerPanelFixture.h"

#include "Player/PiPEditor.h"
#include "Player/PictureInPictureEditor.h"
#include "Player/OverlayPresetEditor.h"
#include "Title/StockPresets.h"
#include "Workspace/PlayerEditWidget.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include "Effect/Cutaway.h"
#include "Effect/PictureInPicture.h"
#include "Effect/SideBySide.h"
#include "PixmapItem.h"
#include "Timeline/Object.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace PlayerPanelTest;

// Puts a clip on offer before the test body runs but does not open it, so a test can attach its
// spies or look at the idle strip first.
class OverlayPanelTest : public PlayerPanelFixture
{
protected:
    OverlayPanelTest()
    {
        clip = offerWithOverlay();
    }

    // The editors are looked up by effect kind, here 12. The result is null when that mode has no
    // picture in the scene, which the tests use to see that an edit ended. The panels have to be
    // built already, so an edit must have come first.
    PixmapItem* picture() const
    {
        auto* const editor = dynamic_cast<PictureInPictureEditor*>(overlayPanel()->modeEditors().value(12));
        return editor != nullptr ? editor->pictureItem() : nullptr;
    }

    // Looks at the last effect only, and gives null when the clip has none or the last one is of
    // another type.
    template <class T>
    T const* effect() const
    {
        return clip->effects.empty() ? nullptr : dynamic_cast<T const*>(clip->effects.back());
    }

    QComboBox* modes() const { return control<QComboBox>(overlayPanel(), "modeComboBox"); }

    Clip const* clip = nullptr;
};

TEST_F(OverlayPanelTest, TheDefaultPictureSitsInTheTopRightQuarter)
{
    // Created before open(), or the signal of the first edit would be missed.
    QSignalSpy const started(strip, &PlayerEditWidget::editStarted);
    open(clip);
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(modes()->currentText(), QStringLiteral("Picture in picture"));
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->sceneBoundingRect(), QRectF(640, 0, 640, 360));
    EXPECT_EQ(helper.currentClient(), static_cast<QObject*>(overlayPanel()->sceneEditor.sceneClient())) << "the panel holds the scene";
}

// The picture's place is stored in fractions of the frame, unclamped.
TEST_F(OverlayPanelTest, DraggingThePicturePlacesTheOverlay)
{
    open(clip);
    waitForApply();
    ASSERT_NE(picture(), nullptr);
    struct Case
    {
        QPointF distance;
        double offsetX;
        double offsetY;
    };
    // The drags add up, starting from the default place at 0.5, 0. The first gives 0.5 - 640/1280
    // = 0 and 0 + 360/720 = 0.5; the second goes on to 0 - 128/1280 = -0.1 and 0.5 - 288/720 =
    // 0.1. The negative offset shows that a picture may leave the frame.
    for (Case const& c : {Case{{-640, 360}, 0.0, 0.5}, Case{{-128, -288}, -0.1, 0.1}})
    {
        drag(picture(), c.distance);
        waitForApply();
        auto const* const stored = effect<Effect::PictureInPicture>();
        ASSERT_NE(stored, nullptr);
        EXPECT_NEAR(stored->offsetX, c.offsetX, 0.002);
        EXPECT_NEAR(stored->offsetY, c.offsetY, 0.002);
        EXPECT_NEAR(stored->scaleX, 0.5, 1e-9);
        EXPECT_NEAR(stored->scaleY, 0.5, 1e-9);
    }
    // Both drags wrote to the clip, yet the later effect took the place of the earlier one.
    EXPECT_EQ(kindsOf(clip), (std::vector<unsigned>{12})) << "one two-track effect";
}

TEST_F(OverlayPanelTest, KeepProportionsFollowsItsLabel)
{
    open(clip);
    waitForApply();
    QCheckBox* const keep = control<QCheckBox>(overlayPanel(), "keepCheckBox");
    EXPECT_TRUE(keep->isChecked());
    // The click goes to the label and not to the box, which still has to change.
    QTest::mouseClick(control<QWidget>(overlayPanel(), "label"), Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_FALSE(keep->isChecked());
    drag(picture(), {-100, 50});
    waitForApply();
    ASSERT_NE(effect<Effect::PictureInPicture>(), nullptr);
    EXPECT_FALSE(effect<Effect::PictureInPicture>()->keepAspect);
}

TEST_F(OverlayPanelTest, SideBySideStoresTheChosenHalf)
{
    open(clip);
    waitForApply();
    choose(modes(), QStringLiteral("Side by side"));
    waitForApply();
    EXPECT_EQ(picture(), nullptr) << "the picture left the scene";
    ASSERT_NE(effect<Effect::SideBySide>(), nullptr);
    EXPECT_EQ(effect<Effect::SideBySide>()->mode, 2) << "right, the default";
    EXPECT_EQ(kindsOf(clip), (std::vector<unsigned>{13}));

    struct Case
    {
        char const* button;
        char const* styleTag;
        int mode;
    };
    // The panel stands on "right" at first, so the row begins with "left": each click then changes
    // the choice and has something to write.
    for (Case const& c : {Case{"left", "LeftSide", 0}, Case{"top", "TopSide", 1}, Case{"right", "RightSide", 2},
                          Case{"bottom", "BottomSide", 3}})
    {
        auto* const button = control<QToolButton>(overlayPanel(), c.button);
        EXPECT_EQ(button->property("styleTag").toString(), QString::fromLatin1(c.styleTag));
        // Read anew for each button, since the steps of the earlier clicks stay in the count. A
        // click unchecks one button and checks another, and both signals have to end in a single
        // step.
        int const steps = undoSteps();
        QTest::mouseClick(button, Qt::LeftButton);
        waitForApply();
        ASSERT_NE(effect<Effect::SideBySide>(), nullptr);
        EXPECT_EQ(effect<Effect::SideBySide>()->mode, c.mode) << c.button;
        EXPECT_EQ(undoSteps(), steps + 1) << "one apply for the two toggles of a click";
    }
}

TEST_F(OverlayPanelTest, ACutawayReplacesThePictureInPicture)
{
    open(clip);
    waitForApply();
    choose(modes(), QStringLiteral("Cutaway"));
    waitForApply();
    EXPECT_FALSE(control<QStackedWidget>(overlayPanel(), "topStackedWidget")->isVisible());
    EXPECT_NE(effect<Effect::Cutaway>(), nullptr);
    EXPECT_EQ(kindsOf(clip), (std::vector<unsigned>{14}));
    EXPECT_EQ(helper.currentClient(), nullptr) << "the scene is given back";

    // The next edit shows the clip's mode, and applies what it shows.
    pressApply(overlayPanel());
    {
        // The block destroys the edit before the clip is read again below.
        EditTest::ClipEdit edit(clipEditor, clip);
        auto* const left = new Effect::SideBySide;
        left->mode = 0;
        // Goes to the back of the list, which is where effect() looks; mode 0 is the left half.
        edit->effects.push_back(left);
    }
    // Kept for its address only, to tell a newly written effect from this one, as both have mode
    // 0.
    Effect::Object const* const given = clip->effects.back();
    open(clip);
    EXPECT_EQ(modes()->currentText(), QStringLiteral("Side by side"));
    EXPECT_TRUE(control<QToolButton>(overlayPanel(), "left")->isChecked());
    EXPECT_FALSE(control<QStackedWidget>(overlayPanel(), "bottomStackedWidget")->isVisible());
    waitForApply();
    ASSERT_NE(effect<Effect::SideBySide>(), nullptr);
    EXPECT_NE(clip->effects.back(), given) << "a new record";
    EXPECT_EQ(effect<Effect::SideBySide>()->mode, 0);
}

TEST_F(OverlayPanelTest, TheStripShowsThePanelThatHoldsThePlayer)
{
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(control<QStackedWidget>(strip, "panelStackedWidget")->currentWidget()->objectName(),
              QStringLiteral("overlayPage"));
    QSignalSpy const started(strip, &PlayerEditWidget::editStarted);
    QSignalSpy const finished(strip, &PlayerEditWidget::editFinished);
    QSignalSpy const built(strip, &PlayerEditWidget::panelsBuilt);
    EXPECT_TRUE(strip->findChildren<AbstractPlayerPanel*>().isEmpty()) << "the panels come with the first edit";
    // A clip of the video track has no panel of its own, but handing it over is enough to build
    // the panels, which the next lines need.
    strip->edit(background);
    ASSERT_EQ(built.count(), 1);
    EXPECT_EQ(titlePanel()->parentWidget(), control<QWidget>(strip, "overlayPage"));
    EXPECT_EQ(overlayPanel()->parentWidget(), control<QWidget>(strip, "pipPage"));
    strip->edit(nullptr);
    pumpAWhile();
    EXPECT_FALSE(strip->isVisible());
    // The sum is zero only if neither signal came, as counts cannot be negative.
    EXPECT_EQ(started.count() + finished.count(), 0) << "no panel takes a clip of the video track";

    open(clip);
    EXPECT_EQ(control<QStackedWidget>(strip, "panelStackedWidget")->currentWidget()->objectName(),
              QStringLiteral("pipPage"));
    EXPECT_TRUE(overlayPanel()->isVisible());
    Clip* const text = title();
    text->overlay = new Overlay::Preset(stockPreset<Overlay::PresetSimpleText>());
    Clip const* const added = addTo(document, text, Timeline::TitleTrack, 0, 3000);
    // Opened while the overlay clip is still being edited: the strip has to end that edit, change
    // the page and start the second one, without building the panels again.
    open(added);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(control<QStackedWidget>(strip, "panelStackedWidget")->currentWidget()->objectName(),
              QStringLiteral("overlayPage"));
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(picture(), nullptr) << "the overlay panel's edit ended";
    EXPECT_EQ(built.count(), 1) << "once";

    // Taking the timeline from the strip has to reach both panels, the hidden one included.
    strip->setTimeline(nullptr);
    EXPECT_EQ(titlePanel()->timelineAgent.timeline(), nullptr);
    EXPECT_EQ(overlayPanel()->timelineAgent.timeline(), nullptr);
}

} // namespace

namespace {

// Pictures in picture compare their place and size within a relative 1e-12 and their fades and
// keep-aspect exactly.
TEST(PictureInPictureEquality, PlacesCompareFuzzilyAndTheRestExactly)
{
    struct Case
    {
        char const* name;
        // A plain function pointer is enough, because the lambdas of the table capture nothing.
        void (*change)(Effect::PictureInPicture&);
        bool equal;
    };
    // The scale starts at 0.5, so adding 0.5e-13 is a relative change of 1e-13, inside the
    // tolerance, while 1e-6 is a relative 2e-6 and far outside. Each row changes one field, so a
    // failure names the field that the comparison treats wrongly.
    Case const cases[] = {
        {"unchanged", [](Effect::PictureInPicture&) {}, true},
        {"a relative 1e-13 in scale", [](Effect::PictureInPicture& e) { e.scaleX += 0.5e-13; }, true},
        {"1e-6 in scale", [](Effect::PictureInPicture& e) { e.scaleX += 1e-6; }, false},
        {"fade in", [](Effect::PictureInPicture& e) { e.fadeInTime = 1; }, false},
        {"fade out", [](Effect::PictureInPicture& e) { e.fadeOutTime = 1; }, false},
        {"keep aspect", [](Effect::PictureInPicture& e) { e.keepAspect = false; }, false},
        {"offset", [](Effect::PictureInPicture& e) { e.offsetY = 0.25; }, false},
    };
    for (Case const& c : cases)
    {
        Effect::PictureInPicture const base;
        Effect::PictureInPicture other;
        c.change(other);
        EXPECT_EQ(isEqual(base, other), c.equal) << c.name;
    }
    // A purely relative comparison would call these two different, as their distance is twice
    // their size. Values this close to zero therefore have to count as equal.
    Effect::PictureInPicture nearZero;
    Effect::PictureInPicture otherSide;
    nearZero.offsetY = 1e-13;
    otherSide.offsetY = -1e-13;
    EXPECT_TRUE(isEqual(nearZero, otherSide)) << "both within 1e-12 of zero";
}

} // namespace
