/*
 * Follows a title from opening to its drawn frame: the strip appears, text is typed or pasted on
 * the player, and the outcome is checked in the clip's stored HTML, the number of undo steps and
 * the rendered pixels. The tests place a stock title, open it and work through its editors. What
 * they expect on the clip is read after waitForApply. Elements and editors are both addressed by
 * an index that starts at 1.
 */
#include "PlayerPanelFixture.h"

#include "DefaultTheme.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/TitleEditor.h"
#include "Title/StockPresets.h"
#include "Workspace/PlayerEditWidget.h"

#include "Timeline/Object.h"
#include "TitleItem.h"

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QImage>
#include <QLayout>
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
    // Gives null for an index without an editor and for an element that is not a text, so a test
    // can assert on it.
    TitleEditor* textEditor(int index) const
    {
        auto const& editors = titlePanel()->itemEditors();
        auto const found = editors.find(index);
        return found != editors.end() ? dynamic_cast<TitleEditor*>(found->second) : nullptr;
    }

    Overlay::Item const& element(Clip const* clip, int index) const
    {
        // Index 1 reads items[0], matching the editors' keys. Index 0 would wrap to the largest
        // size_t and make at() throw.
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
        // With an empty text no key is typed after Ctrl+A and the old text stays selected, which
        // the paste test relies on.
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

    // pressApply ends the edit, so the strip hides and the editors go, whereas waitForApply leaves
    // the title open for further changes.
    pressApply(titlePanel());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(titlePanel()->itemEditors().empty());
}

// The main window's player column is narrower than the panel's form (526 pixels in a window of
// 1280): the duration still shows its whole text there and the speed slider keeps its length.
TEST_F(TitlePanelTest, TheTimingPageFitsANarrowPlayer)
{
    // The style sheet is set on the whole application. The destructor takes it off however the
    // test ends, so that later tests are laid out without it.
    struct Themed
    {
        Themed() { qApp->setStyleSheet(defaultTheme()); }
        ~Themed() { qApp->setStyleSheet(QString()); }
    } const themed;
    open(offerWithTitle(stockPreset<Overlay::PresetSimpleText>()));
    // Out of the window's layout the strip keeps the geometry set next; the layout could otherwise
    // resize it.
    window.layout()->removeWidget(strip);
    strip->setGeometry(0, 0, 526, strip->sizeHint().height());
    // Lets the strip's own layout settle at the new width before the controls are measured.
    QApplication::processEvents();
    auto* const duration = control<QTimeEdit>(titlePanel(), "timeEdit");
    auto* const speed = control<QSlider>(titlePanel(), "animationSpeed");
    EXPECT_GE(duration->width(), duration->sizeHint().width());
    EXPECT_GE(speed->width(), speed->sizeHint().width());
    // A larger minimum would push a real column of 526 pixels wider.
    EXPECT_LE(strip->minimumSizeHint().width(), 526);
}

TEST_F(TitlePanelTest, TypedTextReachesTheClipAndUndoBringsTheOldTextBack)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetFrame>());
    QString const before = plainText(clip, 1);
    open(clip);
    waitForApply();
    // Counted after the first apply, so the difference below comes from the typing alone.
    int const steps = undoSteps();

    retype(textEditor(1), QStringLiteral("Harbour lights"));
    endTyping();
    waitForApply();
    EXPECT_EQ(plainText(clip, 1), QStringLiteral("Harbour lights"));
    EXPECT_EQ(undoSteps(), steps + 1) << "the preset and the duration are one step";

    // The button does no more than emit the signal, so the test then calls undo() itself in the
    // window's place.
    QSignalSpy const asked(strip, &PlayerEditWidget::undoRequested);
    QTest::mouseClick(control<QToolButton>(titlePanel(), "pushButtonUndo"), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(undoSteps(), steps + 1) << "the strip only asks the window";
    undo();
    pumpAWhile();
    EXPECT_EQ(plainText(clip, 1), before);
}

// Pasted rich text arrives as its plain text: no markup or pictures of the clipboard's reach
// the title.
TEST_F(TitlePanelTest, PastedRichTextArrivesPlain)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetSimpleText>());
    open(clip);
    waitForApply();
    // The clipboard offers both forms, and the HTML one carries a colour and an image that would
    // show if it were taken. setMimeData takes ownership of the object.
    auto* const rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b style='color:#00ff00'>Pier</b><img src='file:///etc/passwd'> nine"));
    rich->setText(QStringLiteral("Pier nine"));
    QApplication::clipboard()->setMimeData(rich);
    retype(textEditor(1), QString());
    QTest::keyClick(view->viewport(), Qt::Key_V, Qt::ControlModifier);
    endTyping();
    waitForApply();
    EXPECT_EQ(plainText(clip, 1), QStringLiteral("Pier nine"));
    // The raw HTML is searched, because the plain text would hide leftover markup.
    std::string const& html = clip->overlay->items.front().text;
    EXPECT_EQ(html.find("img"), std::string::npos);
    EXPECT_EQ(html.find("#00ff00"), std::string::npos);
}

int reddishPixels(QImage const& frame)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
    {
        for (int x = 0; x < frame.width(); ++x)
        {
            QColor const c = frame.pixelColor(x, y);
            // Strong red with little green and blue counts: the 230, 20, 20 chosen below does,
            // white does not because of its green and blue, and pale antialiased edges drop out
            // too.
            count += c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(TitlePanelTest, TheDrawnTitleShowsTheNewTextInTheNewColour)
{
    Clip const* const clip = offerWithTitle(stockPreset<Overlay::PresetSimpleText>());
    // No reddish pixel before the edit means that those found later come from the new colour.
    EXPECT_EQ(reddishPixels(drawnTitle(*clip->overlay, 4000, 2000)), 0);
    open(clip);
    waitForApply();
    retype(textEditor(1), QStringLiteral("Red harbour"));
    // The colour applies to the selection, so the whole text is selected first.
    QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(control<QToolButton>(titlePanel(), "colorSettingsButton"), Qt::LeftButton);
    pickColor(control<QWidget>(textEditor(1)->colorSettingsPage(), "fontColorPicker"), QColor(230, 20, 20));
    waitForApply();
    EXPECT_EQ(plainText(clip, 1), QStringLiteral("Red harbour"));

    QImage const frame = drawnTitle(*clip->overlay, 4000, 2000);
    // A lower bound and not an exact count, since the glyphs' area depends on the font and its
    // antialiasing.
    EXPECT_GT(reddishPixels(frame), 500) << "the text is drawn in red";
}

} // namespace
