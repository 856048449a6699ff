#include "PlayerPanelFixture.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/TitleEditor.h"
#include "Title/StockPresets.h"
#include "Workspace/PlayerEditWidget.h"

#include "Timeline/Object.h"
#include "TitleItem.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace PlayerPanelTest;

class TitlePanelTest : public PlayerPanelFixture
{
protected:
    TitleEditor* textEditor(int index) const
    {
        auto const& editors = titlePanel()->itemEditors();
        auto const found = editors.find(index);
        return found != editors.end() ? dynamic_cast<TitleEditor*>(found->second) : nullptr;
    }

    Overlay::Item const& element(Clip const* clip, int index) const
    {
        return clip->overlay->items.at(std::size_t(index - 1));
    }

    // The element's text as a document shows it.
    QString plainText(Clip const* clip, int index) const
    {
        QTextDocument text;
        text.setHtml(QString::fromStdString(element(clip, index).text));
        return text.toPlainText();
    }

    // Types into the element's text on the player: everything selected and replaced.
    void retype(TitleEditor* editor, QString const& text)
    {
        doubleClick(editor->editorItem());
        QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view->viewport(), text);
    }

    // Ends the typing as a user does, by going to another control.
    void endTyping()
    {
        QTest::mouseClick(control<QTimeEdit>(titlePanel(), "timeEdit"), Qt::LeftButton);
    }
};

TEST_F(TitlePanelTest, TheStripShowsTheTitlePanelWhileItEdits)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetFrame>());
    EXPECT_FALSE(strip->isVisible());
    open(clip);
    EXPECT_TRUE(strip->isVisible());
    ASSERT_EQ(titlePanel()->itemEditors().size(), 2u);
    ASSERT_NE(textEditor(1), nullptr);
    EXPECT_NE(textEditor(1)->editorItem(), nullptr);

    pressApply(titlePanel());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(titlePanel()->itemEditors().empty());
}

TEST_F(TitlePanelTest, TypedTextReachesTheClipAndUndoBringsTheOldTextBack)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetFrame>());
    QString const before = plainText(clip, 1);
    open(clip);
    waitForApply();
    int const steps = undoSteps();

    retype(textEditor(1), QStringLiteral("Harbour lights"));
    endTyping();
    waitForApply();
    EXPECT_EQ(plainText(clip, 1), QStringLiteral("Harbour lights"));
    EXPECT_EQ(undoSteps(), steps + 1) << "the preset and the duration are one step";

    QSignalSpy const asked(strip, &PlayerEditWidget::undoRequested);
    QTest::mouseClick(control<QToolButton>(titlePanel(), "pushButtonUndo"), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(undoSteps(), steps + 1) << "the strip only asks the window";
    undo();
    pumpAWhile();
    EXPECT_EQ(plainText(clip, 1), before);
}

} // namespace
