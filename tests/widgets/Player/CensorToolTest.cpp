// The censor tool on a real project: the mode table, shape, fill and opacity written into the
// clip's mask, a frame move kept across a change of mode and across a change of language, and
// stored masks outside what the panel offers.
#include "SceneToolFixture.h"

#include "TestWaits.h"

#include "Player/CadreItem.h"
#include "Player/CensorControlEditor.h"

#include "Effect/Mask.h"
#include "ResizeDecorator.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

using namespace SceneToolTest;

class CensorToolTest : public SceneToolFixture
{
protected:
    void SetUp() override
    {
        SceneToolFixture::SetUp();
        tool = host<CensorControlEditor>();
        select({firstClip()});
        open();
    }

    Effect::Mask const* mask() const { return effectOf<Effect::Mask>(firstClip()); }
    QComboBox* modes() const { return findChild<QComboBox>("conseal"); }

    QRectF frame() const
    {
        QList<CadreItem*> const frames = itemsOnScene<CadreItem>();
        return frames.size() == 1 ? frames.first()->sceneBoundingRect() : QRectF();
    }


    CensorControlEditor* tool = nullptr;
};

TEST_F(CensorToolTest, EachModeWritesItsRowOfTheTable)
{
    struct Row
    {
        int mode;
        int invertType;
        double width;
        int borderType;
    };
    Row const rows[] = {{1, 1, 0.05, 1}, {2, 1, 0.1, 0}, {3, 1, 1.0, 1}, {0, 0, 1.0, 1}};
    for (Row const& row : rows)
    {
        choose(modes(), row.mode);
        waitForApply();
        ASSERT_NE(mask(), nullptr) << "mode " << row.mode;
        EXPECT_EQ(mask()->presetId, row.mode);
        EXPECT_EQ(mask()->invertType, row.invertType) << "mode " << row.mode;
        EXPECT_DOUBLE_EQ(mask()->width, row.width) << "mode " << row.mode;
        EXPECT_EQ(mask()->borderType, row.borderType) << "mode " << row.mode;
    }
}

TEST_F(CensorToolTest, ShapeFillAndOpacityAreWrittenByApply)
{
    EXPECT_TRUE(findChild<QToolButton>("blur")->isChecked()) << "the default mask";
    EXPECT_TRUE(findChild<QToolButton>("square")->isChecked());
    EXPECT_EQ(findChild<QSlider>("opacity")->value(), 90);
    waitForApply();
    EXPECT_EQ(mask(), nullptr) << "opening writes nothing";

    QTest::mouseClick(findChild<QToolButton>("round"), Qt::LeftButton);
    QTest::mouseClick(findChild<QToolButton>("matte"), Qt::LeftButton);
    QSlider* const opacity = findChild<QSlider>("opacity");
    opacity->setFocus();
    QTest::keyClick(opacity, Qt::Key_Down);
    QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
    pumpAWhile();
    ASSERT_NE(mask(), nullptr);
    EXPECT_EQ(mask()->frameType, 1);
    EXPECT_EQ(mask()->maskType, 0);
    EXPECT_DOUBLE_EQ(mask()->opacity, 0.89);
    EXPECT_NEAR(mask()->rect.left, 0.25, 1e-9);
    EXPECT_NEAR(mask()->rect.bottom, 0.75, 1e-9);
}

// The mode change used to reload the stored mask and so drop a move made just before it.
TEST_F(CensorToolTest, AChangeOfModeKeepsAFrameMoveNotYetWritten)
{
    drag(QPointF(640, 360), QPointF(440, 260));
    choose(modes(), 2);
    QTest::mouseClick(findChild<QToolButton>("round"), Qt::LeftButton);
    saveScreenshot("censor-frame");
    waitForApply();
    ASSERT_NE(mask(), nullptr);
    EXPECT_EQ(mask()->presetId, 2);
    EXPECT_NEAR(mask()->rect.left, frame().left() / 1280, 1e-6);
    EXPECT_LT(mask()->rect.left, 0.2);
}

// A language change fills the combo again; the next apply still writes the chosen mode.
TEST_F(CensorToolTest, TheModeSurvivesAChangeOfLanguage)
{
    choose(modes(), 3);
    waitForApply();
    tool->retranslate();
    EXPECT_EQ(modes()->currentIndex(), 3);
    EXPECT_EQ(modes()->count(), 4);
    drag(QPointF(640, 360), QPointF(600, 360));
    waitForApply();
    EXPECT_EQ(mask()->presetId, 3);
}

// Loading a stored mask moves the controls to its values; that is no edit and writes nothing.
TEST_F(CensorToolTest, OpeningOnAStoredMaskWritesNothing)
{
    select({});
    auto* const stored = new Effect::Mask;
    stored->opacity = 0.5;
    stored->frameType = 1;
    stored->presetId = 1;
    giveEffects(firstClip(), {stored});
    select({firstClip()});
    int const before = changesSeen();
    waitForApply();
    EXPECT_EQ(findChild<QSlider>("opacity")->value(), 50);
    EXPECT_TRUE(findChild<QToolButton>("round")->isChecked());
    EXPECT_EQ(modes()->currentIndex(), 1);
    EXPECT_EQ(changesSeen(), before);
    EXPECT_EQ(mask(), stored);
}

// Values a project may hold that the panel does not offer.
TEST_F(CensorToolTest, StoredMasksOutsideThePanelsChoicesAreShownSafely)
{
    struct Row
    {
        int presetId;
        int maskType;
        double opacity;
        int shownMode;
        int shownOpacity;
    };
    Row const rows[] = {
        {-1, 0, 0.906, 0, 91},
        {7, 5, 1.5, 3, 100},
        {2, 1, -0.2, 2, 0},
    };
    for (Row const& row : rows)
    {
        auto* const stored = new Effect::Mask;
        stored->presetId = row.presetId;
        stored->maskType = row.maskType;
        stored->opacity = row.opacity;
        giveEffects(firstClip(), {stored});
        pumpAWhile();
        EXPECT_EQ(modes()->currentIndex(), row.shownMode) << "presetId " << row.presetId;
        EXPECT_EQ(findChild<QSlider>("opacity")->value(), row.shownOpacity) << "presetId " << row.presetId;
        bool const known = row.maskType == 0 || row.maskType == 1;
        EXPECT_EQ(findChild<QToolButton>("matte")->isChecked() || findChild<QToolButton>("blur")->isChecked(), known);
    }
    // The next apply writes a mode of the table and a fill of 1 for the unknown one.
    giveEffects(firstClip(), {[] {
                    auto* const stored = new Effect::Mask;
                    stored->presetId = 9;
                    stored->maskType = 4;
                    return stored;
                }()});
    pumpAWhile();
    drag(QPointF(640, 360), QPointF(620, 360));
    waitForApply();
    EXPECT_EQ(mask()->presetId, 3);
    EXPECT_EQ(mask()->maskType, 1);
}

} // namespace
