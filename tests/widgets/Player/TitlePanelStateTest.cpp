#include "PlayerPanelFixture.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/SvgEditor.h"
#include "Player/TitleEditor.h"
#include "Title/StockPresets.h"
#include "Workspace/PlayerEditWidget.h"

#include "Timeline/Object.h"

#include <QApplication>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PlayerPanelTest;

// One letter per element: T a text, S a picture, ? another kind.
std::string elementKinds(Overlay::Preset const& preset)
{
    std::string kinds;
    for (Overlay::Item const& item : preset.items)
        kinds += item.type == Overlay::Item::TextType ? 'T' : item.type == Overlay::Item::SvgType ? 'S' : '?';
    return kinds;
}

class TitlePanelStateTest : public PlayerPanelFixture
{
protected:
    // The kinds of the panel's editors in the order of their elements.
    std::string editorKinds() const
    {
        std::string kinds;
        for (auto const& entry : titlePanel()->itemEditors())
            kinds += dynamic_cast<TitleEditor*>(entry.second) ? 'T' : dynamic_cast<SvgEditor*>(entry.second) ? 'S' : '?';
        return kinds;
    }

    // Another party gives the clip a new preset, as a drop of a title or an undo does.
    void replacePreset(Clip const* clip, Overlay::Preset const& preset)
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->overlay = new Overlay::Preset(preset);
    }

    void nudgeSpeed()
    {
        QTest::keyClick(control<QSlider>(titlePanel(), "animationSpeed"), Qt::Key_PageUp);
        waitForApply();
    }

    // Types each section's digits over the section, as a user does after selecting it.
    static void typeTime(QTimeEdit* edit, std::vector<char const*> const& digits)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QDateTimeEdit::Section const sections[] = {QDateTimeEdit::HourSection, QDateTimeEdit::MinuteSection,
                                                   QDateTimeEdit::SecondSection, QDateTimeEdit::MSecSection};
        for (std::size_t i = 0; i < digits.size(); ++i)
        {
            edit->setSelectedSection(sections[i]);
            QTest::keyClicks(edit, QString::fromLatin1(digits[i]));
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QSlider* speed() const { return control<QSlider>(titlePanel(), "animationSpeed"); }
};

TEST_F(TitlePanelStateTest, DurationAndSpeedReachTheClip)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetSimpleText>(), 0, 3723004);
    open(clip);
    QTimeEdit* const duration = control<QTimeEdit>(titlePanel(), "timeEdit");
    EXPECT_EQ(duration->text(), QStringLiteral("1:02:03:004"));
    EXPECT_EQ(duration->minimumTime(), QTime(0, 0, 0, 10));
    EXPECT_EQ(speed()->value(), 100);
    waitForApply();

    typeTime(duration, {"0", "00", "07", "250"});
    waitForApply();
    EXPECT_EQ(document->clips.at(clip).duration, 7250);

    // The slowest speed is a tenth, as the strip's left label says.
    struct Case
    {
        Qt::Key key;
        int presses;
        int value;
        char const* toolTip;
        double scriptSpeed;
    };
    for (Case const& c : {Case{Qt::Key_Home, 1, 10, "0.10x", 0.1}, Case{Qt::Key_PageUp, 14, 150, "1.50x", 1.5},
                          Case{Qt::Key_End, 1, 500, "5.00x", 5.0}})
    {
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(speed(), c.key);
        waitForApply();
        EXPECT_EQ(speed()->value(), c.value);
        EXPECT_EQ(speed()->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_DOUBLE_EQ(clip->overlay->scriptSpeed, c.scriptSpeed);
    }
    EXPECT_EQ(document->clips.at(clip).duration, 7250);
}

// Opening a title is not an edit of it: the values the panel loaded reach the clip as they were,
// and no undo step.
TEST_F(TitlePanelStateTest, OpeningATitleChangesNothing)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetDiamondLabel>());
    Overlay::Preset const before = *clip->overlay;
    int const steps = undoSteps();
    open(clip);
    waitForApply();
    waitForApply();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(*clip->overlay, before);

    nudgeSpeed();
    EXPECT_EQ(undoSteps(), steps + 1) << "a change of the user's is one step";
    undo();
    waitForApply();
    EXPECT_EQ(*clip->overlay, before);
}

// Editors follow the elements there are: none writes back an element that went, and one whose
// kind changed gets an editor of its kind.
TEST_F(TitlePanelStateTest, EditorsAreRebuiltWhenTheElementsChangeTheirNumberOrKinds)
{
    Overlay::Preset const three = stockPreset<Overlay::PresetLabelGeometric>();
    ASSERT_EQ(elementKinds(three), "STT");
    Clip const* const clip = offerWithTitle(three);
    open(clip);
    waitForApply();
    EXPECT_EQ(editorKinds(), "STT");

    Overlay::Preset two = three;
    two.items.pop_back();
    replacePreset(clip, two);
    waitForApply();
    EXPECT_EQ(editorKinds(), "ST");
    nudgeSpeed();
    EXPECT_EQ(elementKinds(*clip->overlay), "ST") << "the element that went stays away";

    Overlay::Preset swapped = three;
    std::swap(swapped.items[0], swapped.items[1]);
    replacePreset(clip, swapped);
    waitForApply();
    EXPECT_EQ(editorKinds(), "TST");
    nudgeSpeed();
    EXPECT_EQ(elementKinds(*clip->overlay), "TST");
    EXPECT_EQ(clip->overlay->items[1].text, three.items[0].text) << "the picture keeps its document";
}

// A change that keeps the elements' kinds updates the editors in place; what their items do not
// carry comes from the new elements.
TEST_F(TitlePanelStateTest, AnInPlaceUpdateKeepsTheNewRoleEditTimeAndArc)
{
    Overlay::Preset const preset = stockPreset<Overlay::PresetLabelGeometric>();
    Clip const* const clip = offerWithTitle(preset);
    open(clip);
    waitForApply();
    AbstractItemEditor* const before = titlePanel()->itemEditors().at(2);

    Overlay::Preset changed = *clip->overlay;
    changed.items[1].scriptRole = "Zoom";
    changed.items[1].editTime = 2.5;
    changed.items[1].arcRadius = 300.0;
    replacePreset(clip, changed);
    waitForApply();
    EXPECT_EQ(titlePanel()->itemEditors().at(2), before) << "updated in place";
    nudgeSpeed();
    Overlay::Item const& element = clip->overlay->items[1];
    EXPECT_EQ(element.scriptRole, "Zoom");
    EXPECT_EQ(element.editTime, 2.5);
    EXPECT_EQ(element.arcRadius, 300.0);
}

// A title from a newer project may hold elements of a kind this program does not know.
TEST_F(TitlePanelStateTest, ElementsOfAnUnknownKindAreCarriedThrough)
{
    Overlay::Preset preset = stockPreset<Overlay::PresetFrame>();
    Overlay::Item unknown;
    unknown.type = 7;
    unknown.text = "<shape/>";
    unknown.scriptRole = "Later";
    preset.items.insert(preset.items.begin() + 1, unknown);
    Clip const* const clip = offerWithTitle(preset);
    open(clip);
    waitForApply();
    EXPECT_EQ(editorKinds(), "TS");
    nudgeSpeed();
    ASSERT_EQ(elementKinds(*clip->overlay), "T?S");
    EXPECT_EQ(clip->overlay->items[1], unknown);
}

// Each edit's pages go with its editors, however many titles are edited in a row.
TEST_F(TitlePanelStateTest, PagesAreFreedWithTheirEditors)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetLabelGeometric>());
    open(clip);
    pressApply(titlePanel());
    int const widgets = QApplication::allWidgets().size();
    for (int edit = 0; edit < 50; ++edit)
    {
        open(clip);
        ASSERT_EQ(control<QStackedWidget>(titlePanel(), "textStackedWidget")->count(), 2);
        pressApply(titlePanel());
    }
    EXPECT_EQ(control<QStackedWidget>(titlePanel(), "textStackedWidget")->count(), 0);
    EXPECT_EQ(control<QStackedWidget>(titlePanel(), "colorStackedWidget")->count(), 0);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

// The edit follows the timeline's selection, and a selection of two titles is not edited.
TEST_F(TitlePanelStateTest, OnlyOneSelectedTitleIsEdited)
{
    Clip* const second = title();
    second->overlay = new Overlay::Preset(stockPreset<Overlay::PresetSimpleText>());
    place(*content, second, Timeline::TitleTrack, 5000, 3000);
    Clip const* const first = offerWithTitle(stockPreset<Overlay::PresetSimpleText>());
    Overlay::Preset const untouched = *second->overlay;
    open(first);
    waitForApply();
    ASSERT_TRUE(strip->isVisible());
    select({first, second});
    waitForApply();
    EXPECT_FALSE(strip->isVisible()) << "a set of two titles is not edited";
    EXPECT_TRUE(titlePanel()->itemEditors().empty());
    EXPECT_EQ(*second->overlay, untouched);
}

// A title removed while its picture is being fetched is not loaded, nor is a clip the document
// does not hold accepted.
TEST_F(TitlePanelStateTest, AClipThatLeftTheDocumentIsNotEdited)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetSimpleText>());
    Clip stray;
    stray.overlay = clip->overlay;
    stray.timeline = document;
    EXPECT_TRUE(titlePanel()->canAccept(&stray)) << "a title is a title";
    EXPECT_FALSE(overlayPanel()->canAccept(&stray)) << "but not a clip of the overlay track";

    select({clip});
    pumpAWhile();
    strip->edit(clip);
    removeClips({clip});
    waitForApply();
    EXPECT_TRUE(titlePanel()->itemEditors().empty());
    EXPECT_FALSE(strip->isVisible());
}

} // namespace
