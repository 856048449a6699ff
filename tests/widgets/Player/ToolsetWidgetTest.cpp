// The tools page on a real project: its hint, one panel open at a time, panels opened on
// request and scrolled into view, and one scene tool holding the player's edit scene at a time
// until playback or a seek out of the clip ends its edit.
#include "SceneToolFixture.h"

#include "TestWaits.h"

#include "Edit/ControlPanelHeader.h"
#include "Player/AbstractSceneEffectTool.h"
#include "Player/CadreItem.h"
#include "Workspace/PlayerControlPanel.h"
#include "Workspace/ToolsetWidget.h"

#include "Composition/Range.h"
#include "SceneHelper.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

using namespace SceneToolTest;

// Puts a tools page into the scene fixture's window and gives it that fixture's document, scene
// helper and transport. The tests can then act through the page, the selection or playback and see
// in the shared helper who holds the scene.
class ToolsetWidgetTest : public SceneToolFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it provides the window, tool area, project, helper and transport
        // used below.
        SceneToolFixture::SetUp();
        window.resize(1300, 560);
        toolArea->setMinimumWidth(529);
        // The tool area is the parent and deletes the page, so no teardown is needed here.
        page = new ToolsetWidget(toolArea);
        toolArea->layout()->addWidget(page);
        page->setTimeline(project.document);
        page->setSceneHelper(helper.get());
        page->setPlayback(transport->playback());
        pumpAWhile();
    }

    ControlPanelHeader* headerOf(char const* name) const { return findChild<ControlPanelHeader>(name); }

    // The names of the open headers.
    std::vector<std::string> opened() const
    {
        // The list is compared as a whole, so a second panel left open fails a test just as a
        // wrong one does.
        std::vector<std::string> names;
        for (ControlPanelHeader const* area : page->findChildren<ControlPanelHeader*>())
        {
            if (area->isExpanded())
                names.push_back(area->objectName().toStdString());
        }
        return names;
    }

    // Null means that no tool is editing on the scene.
    QObject const* holder() const { return helper->currentClient(); }
    // The index is the tool's place in sceneTools(); the tests below use 0 for crop, 1 for zoom
    // and 3 for censor, so a new order there breaks them.
    QObject const* clientOf(int tool) const { return page->sceneTools().at(tool)->sceneEditor().sceneClient(); }

    ToolsetWidget* page = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ToolsetWidgetTest, TheHintShowsWhileNoToolHasAClip)
{
    QLabel const* const hint = findChild<QLabel>("conditionLabel");
    EXPECT_EQ(hint->text(), "Please select one clip on the timeline to use tools on it.");
    EXPECT_TRUE(hint->isVisible());
    select({firstClip()});
    EXPECT_FALSE(hint->isVisible());
    for (AbstractSceneEffectTool const* tool : page->sceneTools())
        EXPECT_TRUE(tool->isEnabled()) << tool->metaObject()->className();

    // Two clips: the scene tools refuse them; the general settings still take both.
    select({firstClip(), secondClip()});
    for (AbstractSceneEffectTool const* tool : page->sceneTools())
        EXPECT_FALSE(tool->isEnabled()) << tool->metaObject()->className();
    select({});
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(ToolsetWidgetTest, PanelsOpenOnRequestOneAtATime)
{
    struct Row
    {
        ToolsetWidget::Panels id;
        Names open;
    };
    // The rows build on each other, each starting with the panel the one before left open. The
    // value 7 and the general settings open no header and must not close the one that is open, so
    // rotate and flip stays for three rows.
    Row const rows[] = {
        {ToolsetWidget::Crop, {"cropControlsWidget"}},
        {ToolsetWidget::RotateAndFlip, {"rotateAndFlipControlsWidget"}},
        {static_cast<ToolsetWidget::Panels>(7), {"rotateAndFlipControlsWidget"}},
        {ToolsetWidget::GeneralSettings, {"rotateAndFlipControlsWidget"}},
        {ToolsetWidget::Stabilize, {"stabilizeControlsWidget"}},
        {ToolsetWidget::ColorControls, {"colorControlsWidget"}},
    };
    for (Row const& row : rows)
    {
        page->showCasePanel(row.id);
        pumpAWhile();
        EXPECT_EQ(opened(), row.open) << "panel " << row.id;
    }
    EXPECT_EQ(headerOf("censorConstrolsWidget")->headerText(), "Censor & Put accent");
    EXPECT_EQ(headerOf("stabilizeControlsWidget")->property("PanelId").toInt(), 9);
}

TEST_F(ToolsetWidgetTest, AnOpenedPanelIsScrolledIntoView)
{
    // A window this low cannot show the whole column, so the page has to scroll to reach the
    // panel.
    window.resize(1100, 300);
    select({firstClip()});
    page->showCasePanel(ToolsetWidget::SlowMotion);
    pumpAWhile();
    QScrollArea* const area = findChild<QScrollArea>("scrollArea");
    QWidget const* const bottom = headerOf("slowMotionControlsWidget");
    // The header's corner is mapped into the viewport's coordinates, where a top of at least 0 and
    // a bottom within the viewport's height mean that it is fully visible.
    QRect const shown(bottom->mapTo(area->viewport(), QPoint(0, 0)), bottom->size());
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), area->viewport()->height()) << "the whole opened panel shows";
    // Without this a header that stayed collapsed could pass the two checks above.
    EXPECT_GT(bottom->height(), 60) << "with its panel";
    EXPECT_GT(findChild<QScrollBar>("verticalScrollBar")->value(), 0) << "the column scrolled down to it";

    // The page's bar and the column's own follow each other.
    QScrollBar* const bar = findChild<QScrollBar>("verticalScrollBar");
    // Each bar is moved once and the other read: the page's bar to its maximum, then the column's
    // back to 0.
    bar->setValue(bar->maximum());
    EXPECT_EQ(area->verticalScrollBar()->value(), bar->maximum());
    area->verticalScrollBar()->setValue(0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ToolsetWidgetTest, OneSceneToolHoldsTheSceneAndPlaybackEndsItsEdit)
{
    select({firstClip()});
    page->showCasePanel(ToolsetWidget::Crop);
    pumpAWhile();
    // The helper's current client is compared by address with the client of the tool's scene
    // editor.
    EXPECT_EQ(holder(), clientOf(0));
    EXPECT_EQ(itemsOnScene<CadreItem>().size(), 1);
    saveScreenshot("tools-page-crop");

    page->showCasePanel(ToolsetWidget::Censor);
    pumpAWhile();
    EXPECT_EQ(holder(), clientOf(3)) << "opening another tool ended the crop's edit";
    // Two tools were opened in turn, so a count of one also shows that the crop's frame was taken
    // off.
    EXPECT_EQ(itemsOnScene<CadreItem>().size(), 1) << "only the censor's frame is left";

    transport->start();
    // The edit does not have to end within start(), so the state is polled until the scene is
    // free.
    EXPECT_TRUE(waitUntil([this] { return holder() == nullptr; })) << "playback gave the scene back";
    EXPECT_TRUE(waitUntil([this] { return itemsOnScene<CadreItem>().isEmpty(); }));
    EXPECT_EQ(opened(), Names{}) << "the ended edit closed its panel";
    transport->stop();
    pumpAWhile();
}

TEST_F(ToolsetWidgetTest, ASeekOutOfTheClipEndsTheEdit)
{
    select({firstClip()});
    page->showCasePanel(ToolsetWidget::Zoom);
    pumpAWhile();
    // An assertion, since the seeks below prove nothing unless the zoom tool holds the scene
    // first.
    ASSERT_EQ(holder(), clientOf(1));
    // Positions are counted from the clip's own start on the timeline, which keeps the first seek
    // inside the clip and puts the second one in its neighbour.
    transport->seekTo(firstClip()->range->from + 500);
    pumpAWhile();
    EXPECT_EQ(holder(), clientOf(1)) << "a seek inside the clip keeps the edit";
    transport->seekTo(secondClip()->range->from + 500);
    pumpAWhile();
    EXPECT_EQ(holder(), nullptr);
    EXPECT_TRUE(itemsOnScene<CadreItem>().isEmpty());
}

// Every control of the scene tools has a name a screen reader reads out: its text, its tool tip
// or the name its form gives it. The scroll bars of combo boxes' lists name themselves.
TEST_F(ToolsetWidgetTest, EveryControlOfTheSceneToolsIsNamed)
{
    select({firstClip()});
    QList<QWidget*> controls;
    // findChildren searches recursively, so controls nested in a tool's sub-widgets are included.
    for (AbstractSceneEffectTool* tool : page->sceneTools())
        controls += tool->findChildren<QWidget*>();
    for (QWidget* const control : controls)
    {
        bool const isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control)
                            || qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
        // QScrollBar is a QAbstractSlider and passes the test above, so it is left out here along
        // with labels and plain containers.
        if (!isControl || qobject_cast<QScrollBar*>(control))
            continue;
        auto const* const button = qobject_cast<QAbstractButton*>(control);
        // A visible text counts as a name for buttons alone. A combo box or spin box shows its
        // value there, which does not say what it sets, so it needs an accessible name or a tool
        // tip.
        bool const named = !control->accessibleName().isEmpty() || !control->toolTip().isEmpty()
                        || (button != nullptr && !button->text().isEmpty());
        // An expectation and not an assertion, so one run lists each unnamed control.
        EXPECT_TRUE(named) << control->objectName().toStdString() << " " << control->metaObject()->className();
    }
}

} // namespace
