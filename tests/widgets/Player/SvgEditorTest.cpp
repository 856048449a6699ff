/*
 * Drives the editor of a title's SVG picture, first through the real title panel and then on its
 * own. The first test opens a stock frame title, selects the picture on the player's scene and
 * recolours it, then reads the colour back from both the stored element and the shown item. The
 * second builds editors without a panel, to pin which moment of an animation is shown and that
 * neither loading nor an editor without an element emits changed.
 */
#include "PlayerPanelFixture.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/SvgEditor.h"
#include "Title/StockPresets.h"

#include "AbstractDecorator.h"
#include "TitleSvgItem.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace PlayerPanelTest;

class SvgEditorTest : public PlayerPanelFixture
{
protected:
    // Editor keys count from 1, so key 2 is the preset's items[1]. A missing key makes at() throw,
    // while an editor of another kind gives null, which the test asserts against.
    SvgEditor* pictureEditor() const { return dynamic_cast<SvgEditor*>(titlePanel()->itemEditors().at(2)); }
};

TEST_F(SvgEditorTest, TheDecorationIsRecolouredAndShownBuiltUp)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetFrame>());
    open(clip);
    waitForApply();
    SvgEditor* const editor = pictureEditor();
    ASSERT_NE(editor, nullptr);
    TitleSvgItem* const picture = editor->svgItem();
    ASSERT_NE(picture, nullptr);
    EXPECT_LT(picture->documentFullViewTime(), picture->documentDuration()) << "the stock picture has a close";
    EXPECT_EQ(picture->currentTime(), picture->documentFullViewTime());
    EXPECT_EQ(editor->textSettingsPage(), nullptr);

    // The font page gives way to the common page when the picture is selected.
    QTest::mouseClick(control<QToolButton>(titlePanel(), "textSettingsButton"), Qt::LeftButton);
    click(picture, QPointF(7, 7)); // on the frame's line
    EXPECT_TRUE(editor->decorator()->isSelected());
    EXPECT_TRUE(control<QToolButton>(titlePanel(), "commonSettingsButton")->isChecked());
    EXPECT_FALSE(control<QToolButton>(titlePanel(), "textSettingsButton")->isEnabled());

    QTest::mouseClick(control<QToolButton>(titlePanel(), "colorSettingsButton"), Qt::LeftButton);
    pickColor(control<QWidget>(editor->colorSettingsPage(), "colorPicker"), QColor(40, 200, 90));
    waitForApply();
    // Read after waitForApply, so this is the element the apply left on the clip.
    Overlay::Item const& stored = clip->overlay->items[1];
    EXPECT_EQ(QColor::fromRgba(stored.outline.color), QColor(40, 200, 90));
    EXPECT_TRUE(stored.outline.enabled);
    EXPECT_EQ(QColor(editor->svgItem()->lineParams().color()), QColor(40, 200, 90)) << "the picture shows it";
}

// An animation of 5 s whose last second closes it, and one without a close.
TEST_F(SvgEditorTest, ThePictureIsShownAtTheEndOfItsBuildUp)
{
    QString const picture = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect width='200' height='100'>"
        "<animate attributeName='opacity' from='0' to='1' begin='0s' dur='4s'/>%1</rect></svg>");
    QString const close = QStringLiteral(
        "<animate id='CONCLUSION' attributeName='opacity' from='1' to='0' begin='4s' dur='1s'/>");
    struct Case
    {
        QString text;
        int shownAt;
    };
    // Both cases end at 4000 ms: with the close, the build-up stops where CONCLUSION begins, at 4
    // s of 5; without it, the whole 4 s document is build-up.
    for (Case const& c : {Case{picture.arg(close), 4000}, Case{picture.arg(QString()), 4000}})
    {
        SvgEditor editor(nullptr);
        // No panel hands this editor its scene helper, so it is set before edit().
        editor.sceneHelper = &helper;
        Overlay::Item element;
        element.type = Overlay::Item::SvgType;
        element.text = c.text.toStdString();
        // Connected before edit(), so that a signal sent during loading would be counted.
        QSignalSpy const changed(&editor, &AbstractItemEditor::changed);
        editor.edit(&element);
        ASSERT_NE(editor.svgItem(), nullptr);
        EXPECT_EQ(editor.svgItem()->currentTime(), c.shownAt);
        EXPECT_EQ(changed.count(), 0) << "loading is no change";
    }

    // Without an element a colour changes nothing and reports nothing.
    SvgEditor empty(nullptr);
    QSignalSpy const changed(&empty, &AbstractItemEditor::changed);
    empty.colorSettingsPage()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(empty.colorSettingsPage()));
    pickColor(control<QWidget>(empty.colorSettingsPage(), "colorPicker"), Qt::red);
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
