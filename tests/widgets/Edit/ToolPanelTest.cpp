/*
 * Checks the collapsible sections that hold the tool panels, and the way a timeline tool follows
 * the selection while its section is open or closed. A stand-alone panel, driven by the test,
 * shows what a header does with the panel's signals; a recording tool shows which commands reach a
 * tool and in what order. Opening and closing a header shows and hides its panel, and that
 * visibility decides whether a selected clip is loaded. The helper classes use Q_OBJECT in a
 * source file, so the .moc include at the end has to stay.
 */
#include "EditFixture.h"

#include "Edit/AbstractTimelineTool.h"
#include "Edit/ColorControlEditor.h"
#include "Edit/ControlPanelHeader.h"
#include "Edit/PanelsGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditToolTest;
using Calls = std::vector<std::string>;

// A panel whose effect the test switches on and off.
class TestPanel : public ToolPanel
{
    Q_OBJECT

public:
    TestPanel()
        : ToolPanel(nullptr)
    {
        // The height of 120 is what the tests expect of the section's open body.
        resize(300, 120);
    }

    void retranslate() override {}
    bool isApplied() const override { return applied; }
    bool canAccept(ClipSet const&) const override { return true; }

    void setApplied(bool on)
    {
        // The flag is set before the signal, because a receiver asks isApplied() when it hears of
        // the change.
        applied = on;
        emit stateChanged();
    }

    void finish() { emit completed(); }

    int clears = 0;

public slots:
    // Only counts the call and leaves the effect on, so the test itself decides when the panel
    // reports it gone.
    void clear() override { ++clears; }

private:
    bool applied = false;
};

// A timeline tool that records its commands.
class RecordingTool : public AbstractTimelineTool
{
    Q_OBJECT

public:
    RecordingTool(QWidget* parent = nullptr)
        : AbstractTimelineTool(parent)
    {
    }

    void retranslate() override {}
    // Applied simply means that there is a current clip, so the header's check box shows whether
    // the tool has one.
    bool isApplied() const override { return currentClip() != nullptr; }
    // Accepts exactly one clip, unless it is the refused one. With refused left null, no real clip
    // is turned away.
    bool canAccept(ClipSet const& clips) const override { return clips.size() == 1 && clips.count(refused) == 0; }
    void change() { scheduleApply(); }

    Calls calls;
    Clip const* refused = nullptr;

public slots:
    void clear() override {}

protected:
    void load() override { calls.push_back("load"); }
    void apply() override { calls.push_back("apply"); }
    void reset() override { calls.push_back("reset"); }
};

class ControlPanelHeaderTest : public testing::Test
{
protected:
    // The window has to be really on screen, as isVisible() is false for children of a hidden
    // window. A constructor can't use ASSERT macros, hence the EXPECT.
    ControlPanelHeaderTest()
    {
        first->setHeaderText("Colour");
        first->setPanel(panel);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch();
        window.resize(480, 560);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <class Control>
    static Control* part(ControlPanelHeader* header, char const* name)
    {
        return header->findChild<Control*>(name);
    }

    // The body is opened and closed through its maximum height: 0 when closed, the panel's height
    // when open.
    static int bodyHeight(ControlPanelHeader* header)
    {
        return part<QFrame>(header, "bodyFrame")->maximumHeight();
    }

    QWidget window;
    // The headers start without a parent; adding them to this layout makes them children of the
    // window, which deletes them. The window must therefore be declared before the layout.
    QVBoxLayout* const layout = new QVBoxLayout(&window);
    ControlPanelHeader* const first = new ControlPanelHeader(nullptr);
    ControlPanelHeader* const second = new ControlPanelHeader(nullptr);
    TestPanel* const panel = new TestPanel;
};

TEST_F(ControlPanelHeaderTest, ClicksOnTheStripOpenAndCloseTheSection)
{
    QSignalSpy const expanded(first, &ControlPanelHeader::expanded);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(bodyHeight(first), 0);

    QTest::mouseClick(part<QLabel>(first, "headerLabel"), Qt::LeftButton);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(bodyHeight(first), 120);
    EXPECT_EQ(part<QToolButton>(first, "expandButton")->property("styleHint").toString(), "up");

    QTest::mouseClick(part<QToolButton>(first, "expandButton"), Qt::LeftButton);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(bodyHeight(first), 0);
    EXPECT_EQ(part<QToolButton>(first, "expandButton")->property("styleHint").toString(), "down");
    // An assertion, because the lines below index into the recorded signals and need both entries.
    ASSERT_EQ(expanded.count(), 2);
    EXPECT_EQ(expanded.at(0).at(0).toBool(), true);
    EXPECT_EQ(expanded.at(1).at(0).toBool(), false);

    // Asking for the state it has, or toggling a header without a panel, announces nothing.
    first->setExpanded(false);
    QSignalSpy const secondExpanded(second, &ControlPanelHeader::expanded);
    // Without a panel the header still changes its own state, but sends no signal.
    second->setExpanded(true);
    EXPECT_TRUE(second->isExpanded());
    EXPECT_EQ(secondExpanded.count(), 0);
    EXPECT_EQ(expanded.count(), 2);
}

// The box can be clicked only while an effect is applied. A click asks the panel to clear once,
// and the box then follows what the panel reports.
TEST_F(ControlPanelHeaderTest, TheCheckBoxShowsAnAppliedEffectAndTakesItOff)
{
    auto* const box = part<QCheckBox>(first, "checkBox");
    EXPECT_FALSE(box->isEnabled());
    panel->setApplied(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(panel->clears, 1);
    // The box is now unchecked by code and not by a click; taking that for a click would call
    // clear() a second time.
    panel->setApplied(false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(panel->clears, 1) << "following the panel clears nothing";
}

TEST_F(ControlPanelHeaderTest, ACompletedPanelClosesItsSection)
{
    // Completion on a section that is already closed must leave it closed, and not toggle it open.
    panel->finish();
    EXPECT_FALSE(first->isExpanded());
    first->setExpanded(true);
    panel->finish();
    EXPECT_FALSE(first->isExpanded());
}

TEST_F(ControlPanelHeaderTest, AnExclusiveGroupKeepsOneSectionOpen)
{
    // A header without a panel doesn't announce that it opened, so the second one gets a panel
    // here.
    second->setPanel(new TestPanel);
    PanelsGroup group(nullptr);
    group.setExclusive(true);
    group.addHeader(first);
    group.addHeader(second);
    EXPECT_EQ(group.openedHeader(), nullptr);

    first->setExpanded(true);
    second->setExpanded(true);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_EQ(group.openedHeader(), second);
    EXPECT_EQ(bodyHeight(first), 0);

    // Exclusive means one open section at most; closing the last one is allowed and opens no
    // other.
    second->setExpanded(false);
    EXPECT_EQ(group.openedHeader(), nullptr);
    EXPECT_EQ(group.headers().size(), 2);
}

// The colour tool's height changes with its page, and its open section follows.
TEST_F(ControlPanelHeaderTest, TheSectionFollowsAPanelThatChangesItsHeight)
{
    auto* const colour = new ColorControlEditor;
    second->setPanel(colour);
    second->setExpanded(true);
    int const basic = bodyHeight(second);
    // Simulated clicks have no effect on a disabled widget, so the tool is enabled before its
    // button is pressed.
    colour->setEnabled(true);
    QTest::qWait(50);
    auto* const advanced = colour->findChild<QPushButton*>("advancedButton");
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_GT(bodyHeight(second), basic);
    EXPECT_EQ(bodyHeight(second), colour->height());

    // A panel without that signal keeps the height it had when it was placed.
    first->setExpanded(true);
    // The panel grows from 120 to 200 without telling the header, so the open body stays at 120.
    panel->setFixedHeight(200);
    EXPECT_EQ(bodyHeight(first), 120);
}

class TimelineToolTest : public EditFixture
{
protected:
    // Each test starts with the section open and nothing selected, so the tool is shown but has no
    // clip and no recorded commands.
    TimelineToolTest()
    {
        Document* const content = draft();
        a = place(*content, video(8000), Timeline::VideoTrack, 0, 4000);
        b = place(*content, video(8000), Timeline::VideoTrack, 4000, 4000);
        document = offer(content);
        tool->agent().setTimeline(document);
        tool->refused = b;
        header->setPanel(tool);
        layout->addWidget(header);
        window.show();
        header->setExpanded(true);
        pumpAWhile();
    }

    QWidget window;
    QVBoxLayout* const layout = new QVBoxLayout(&window);
    ControlPanelHeader* const header = new ControlPanelHeader(nullptr);
    RecordingTool* const tool = new RecordingTool;
    Clip const* a = nullptr;
    Clip const* b = nullptr;
};

TEST_F(TimelineToolTest, AShownToolLoadsTheAcceptedClip)
{
    EXPECT_FALSE(tool->isEnabled());
    EXPECT_TRUE(tool->calls.empty());

    select({a});
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_EQ(tool->calls, (Calls{"load"}));
    EXPECT_TRUE(header->findChild<QCheckBox*>("checkBox")->isChecked());

    tool->calls.clear();
    // Moving to the refused clip ends the edit of the first one with a reset, and no load follows.
    select({b});
    EXPECT_EQ(tool->calls, (Calls{"reset"}));
    EXPECT_FALSE(tool->isEnabled());
}

TEST_F(TimelineToolTest, HidingSoonAfterAChangeAppliesItFirst)
{
    select({a});
    tool->calls.clear();
    tool->change();
    QTest::qWait(50);
    // Closing the section hides the tool. The change must reach apply before the reset, so it is
    // neither lost nor applied to an edit that has ended.
    header->setExpanded(false);
    EXPECT_EQ(tool->calls, (Calls{"apply", "reset"}));
}

// Hidden, the tool still follows the selection: its enabled state and its header's check
// box change, but it loads only once shown.
TEST_F(TimelineToolTest, AHiddenToolFollowsTheSelectionWithoutLoading)
{
    header->setExpanded(false);
    tool->calls.clear();
    select({a});
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_TRUE(header->findChild<QCheckBox*>("checkBox")->isChecked());
    EXPECT_TRUE(tool->calls.empty());

    // Opening the section makes up for the load skipped while hidden, once, without a new
    // selection.
    header->setExpanded(true);
    EXPECT_EQ(tool->calls, (Calls{"load"}));
}

} // namespace

#include "ToolPanelTest.moc"
