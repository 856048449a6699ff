// The chroma key tool on a real project: its defaults, the picking that starts by itself, a
// click on the green of the player picture, the ranges and loads that write nothing.
#include "SceneToolFixture.h"

#include "TestWaits.h"

#include "Player/ChromaKeyControlEditor.h"
#include "Workspace/PlayerSceneView.h"

#include "Effect/ChromaKey.h"
#include "SceneHelper.h"
#include "Zanvel/Util/ExclusiveClient.h"
#include "Zanvel/Gui/WidgetColorPickerButton.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

using namespace SceneToolTest;
using Zanvel::Gui::WidgetColorPickerButton;

class ChromaKeyToolTest : public SceneToolFixture
{
protected:
    // The tool is hosted but neither selected nor opened here, so a test can attach its spies or
    // store a key before the first load.
    void SetUp() override
    {
        SceneToolFixture::SetUp();
        tool = host<ChromaKeyControlEditor>();
        picker = findChild<WidgetColorPickerButton>("colorPicker");
    }

    // Null while the clip has no chroma key, which the tests read as "nothing was written".
    Effect::ChromaKey const* key() const { return effectOf<Effect::ChromaKey>(firstClip()); }

    ChromaKeyControlEditor* tool = nullptr;
    WidgetColorPickerButton* picker = nullptr;
};

TEST_F(ChromaKeyToolTest, AClickOnTheGreenPicksTheColourThePlayerShows)
{
    // The spy has to exist before open(), because picking starts during the load and its signal
    // would be missed afterwards.
    QSignalSpy const started(picker, &WidgetColorPickerButton::pickingStarted);
    EXPECT_TRUE(findChild<QLabel>("usageLabel")->isVisibleTo(tool));
    select({firstClip()});
    open();
    EXPECT_FALSE(findChild<QLabel>("usageLabel")->isVisibleTo(tool));
    EXPECT_EQ(picker->color(), QColor(0, 200, 0));
    EXPECT_EQ(findChild<QSlider>("toleranceSlider")->value(), 80);
    EXPECT_EQ(findChild<QSlider>("noiseSlider")->value(), 0);
    ASSERT_EQ(started.count(), 1) << "picking started by itself";
    EXPECT_EQ(helper->currentClient(), static_cast<QObject*>(tool->sceneEditor().sceneClient())) << "the scene is held while picking";
    EXPECT_EQ(key(), nullptr) << "loading wrote nothing";

    QPoint const green = onView(QPointF(100, 100));
    // The expected colour is taken from the view just before the click, so the test compares with
    // what the player really draws and not with the nominal colour of the clip.
    QColor const shown = sceneView->grab().toImage().pixelColor(green);
    EXPECT_GT(shown.green(), 150);
    saveScreenshot("chroma-picking");
    QTest::mouseClick(sceneView->viewport(), Qt::LeftButton, Qt::NoModifier, green);
    waitForApply();
    ASSERT_NE(key(), nullptr);
    // The picker reads one pixel of the view, which a scaled picture may round apart by a step.
    QColor const picked = QColor::fromRgba(key()->color);
    EXPECT_NEAR(picked.red(), shown.red(), 2);
    EXPECT_NEAR(picked.green(), shown.green(), 2);
    EXPECT_NEAR(picked.blue(), shown.blue(), 2);
    EXPECT_EQ(key()->hueTolerance, 80);
    // The counterpart of the check above: the scene has one holder at a time, and a null client
    // means that it is free again.
    EXPECT_EQ(helper->currentClient(), nullptr) << "picking ended and gave the scene back";

    // Reloading the clip, now keyed, starts no picking.
    emit tool->agent().dataUpdated();
    pumpAWhile();
    EXPECT_EQ(started.count(), 1);
}

TEST_F(ChromaKeyToolTest, TheSlidersStopAtTheirLimitsAndApplyEndsTheEdit)
{
    select({firstClip()});
    open();
    // Opening on a clip without a key starts picking; it is ended here so that the sliders are
    // used outside of it.
    picker->stopPicking();
    struct Row
    {
        char const* slider;
        char const* box;
        int limit;
    };
    // The strings are object names looked up at run time, so the spelling "noizeSpinBox" has to
    // match the widget's own.
    Row const rows[] = {{"toleranceSlider", "toleranceSpinBox", 90}, {"noiseSlider", "noizeSpinBox", 256}};
    for (Row const& row : rows)
    {
        QSlider* const slider = findChild<QSlider>(row.slider);
        slider->setFocus();
        // The End key moves a slider to its maximum, so the value read next is the upper limit of
        // its range, and the spin box has to follow it.
        QTest::keyClick(slider, Qt::Key_End);
        EXPECT_EQ(slider->value(), row.limit) << row.slider;
        EXPECT_EQ(findChild<QSpinBox>(row.box)->value(), row.limit) << row.box;
    }
    QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
    pumpAWhile();
    ASSERT_NE(key(), nullptr);
    EXPECT_EQ(key()->hueTolerance, 90);
    EXPECT_EQ(key()->noiseLevel, 256);
    // The colour was not touched, so the default QColor(0, 200, 0) is written as opaque ARGB: 200
    // is 0xC8, which gives 0xFF00C800.
    EXPECT_EQ(key()->color, 0xFF00C800u);
    EXPECT_FALSE(header->isExpanded());
}

TEST_F(ChromaKeyToolTest, AStoredKeyLoadsWithoutWritingOrPicking)
{
    auto* const stored = new Effect::ChromaKey;
    stored->color = 0xFF102030;
    stored->hueTolerance = 40;
    stored->noiseLevel = 12;
    // The key is stored before the clip is selected, so the very first load already finds it and
    // has no reason to pick.
    giveEffects(firstClip(), {stored});
    QSignalSpy const started(picker, &WidgetColorPickerButton::pickingStarted);
    select({firstClip()});
    open();
    // Counted once the tool has loaded: a write that the load had put off would raise the number
    // during the wait.
    int const before = changesSeen();
    waitForApply();
    EXPECT_EQ(changesSeen(), before);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(picker->color(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(findChild<QSpinBox>("toleranceSpinBox")->value(), 40);
    EXPECT_EQ(findChild<QSpinBox>("noizeSpinBox")->value(), 12);

    // A reload of an unchanged key keeps what the user set and did not write yet.
    findChild<QSlider>("noiseSlider")->setValue(30);
    emit tool->agent().dataUpdated();
    pumpAWhile();
    // A reload that took the stored value again would show 12 here.
    EXPECT_EQ(findChild<QSlider>("noiseSlider")->value(), 30);
}

} // namespace
