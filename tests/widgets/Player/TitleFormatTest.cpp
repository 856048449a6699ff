/*
 * Checks that formatting chosen on the title panel's pages ends up in the clip's text element.
 * openFrameTitle puts a stock title on the player and keeps its clip and text editor in the
 * fixture, retype replaces the text and may leave a selection, and the page controls then change
 * the format. The stored element is read after waitForApply, since a change does not have to be on
 * the clip before that. Fonts and text colour are looked up in the stored HTML, the outline in the
 * element's own fields.
 */
#include "PlayerPanelFixture.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/TitleEditor.h"
#include "Title/StockPresets.h"

#include "Timeline/Object.h"
#include "TitleItem.h"
#include "Types/Pen.h"
#include "Zanvel/Gui/AdvancedColorPicker.h"

#include <QComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace PlayerPanelTest;

// The stored HTML of a text element, read back as a document.
std::unique_ptr<QTextDocument> documentOf(Overlay::Item const& element)
{
    // Parsing the HTML lets the tests compare text and formats without depending on how the markup
    // is written.
    auto text = std::make_unique<QTextDocument>();
    text->setHtml(QString::fromStdString(element.text));
    return text;
}

// The format of the character after the position.
QTextCharFormat formatAt(QTextDocument& text, int position)
{
    QTextCursor cursor(&text);
    // charFormat() describes the character before the cursor, hence the + 1: for position 9 the
    // cursor stands at 10 and reports character 9. The position has to name a character of the
    // text.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

class TitleFormatTest : public PlayerPanelFixture
{
protected:
    // A stock frame title whose text is set in the size, on the player, its text page shown.
    void openFrameTitle(char const* size = "120pt")
    {
        Overlay::Preset preset = stockPreset<Overlay::PresetFrame>();
        std::string& html = preset.items.front().text;
        ASSERT_NE(html.find("120pt"), std::string::npos);
        std::string const replacement = size;
        // The search goes on behind the inserted text. With the default size the replacement
        // equals what is searched for, and starting again at the same place would find it forever.
        for (std::size_t at = html.find("120pt"); at != std::string::npos; at = html.find("120pt", at + replacement.size()))
            html.replace(at, 5, replacement);
        clip = offerWithTitle(preset);
        open(clip);
        waitForApply();
        // Key 1 is the first element, the same one that stored() reads as items.front().
        editor = dynamic_cast<TitleEditor*>(titlePanel()->itemEditors().at(1));
        ASSERT_NE(editor, nullptr);
    }

    // Types the text over the element's, then selects its last characters.
    void retype(QString const& text, int selectedAtEnd = 0)
    {
        doubleClick(editor->editorItem());
        QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view->viewport(), text);
        // Typing leaves the cursor at the end, so each Shift+Left takes one more character from
        // there: 6 presses after "Harbour lights" select "lights", characters 8 to 13.
        for (int i = 0; i < selectedAtEnd; ++i)
            QTest::keyClick(view->viewport(), Qt::Key_Left, Qt::ShiftModifier);
    }

    void showPage(char const* button)
    {
        QTest::mouseClick(control<QToolButton>(titlePanel(), button), Qt::LeftButton);
    }

    template <class Control>
    Control* textControl(char const* name) const
    {
        return control<Control>(editor->textSettingsPage(), name);
    }

    template <class Control>
    Control* colorControl(char const* name) const
    {
        return control<Control>(editor->colorSettingsPage(), name);
    }

    // Goes through the clip on each call, so it gives the preset the clip holds now and not one
    // from before an apply.
    Overlay::Item const& stored() const { return clip->overlay->items.front(); }

    // Both pointers are null until openFrameTitle has run.
    Clip const* clip = nullptr;
    TitleEditor* editor = nullptr;
};

TEST_F(TitleFormatTest, AColourChangesTheSelectionAndTheOutlineAllText)
{
    openFrameTitle();
    retype(QStringLiteral("Harbour lights"), 6);
    showPage("colorSettingsButton");
    pickColor(colorControl<QWidget>("fontColorPicker"), QColor(200, 20, 30));
    choose(colorControl<QComboBox>("lineWidth"), 2);
    pickColor(colorControl<QWidget>("strokeColor"), QColor(10, 40, 220));
    waitForApply();

    std::unique_ptr<QTextDocument> const text = documentOf(stored());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Harbour lights"));
    // Position 9 lies in the selected "lights", position 2 in the unselected "Harbour".
    EXPECT_EQ(formatAt(*text, 9).foreground().color(), QColor(200, 20, 30)) << "the selection is red";
    EXPECT_NE(formatAt(*text, 2).foreground().color(), QColor(200, 20, 30)) << "the rest is not";
    // The element keeps the outline; the text on the player shows it on every character.
    EXPECT_TRUE(stored().outline.enabled);
    EXPECT_EQ(stored().outline.width, 2);
    EXPECT_EQ(QColor::fromRgba(stored().outline.color), QColor(10, 40, 220));
    // The first character, one of the first word, one of the selection and the last of the 14: the
    // outline has to reach text outside the selection too.
    for (int position : {0, 5, 9, 13})
    {
        Types::Pen const outline = Types::Pen::fromQPen(formatAt(*editor->titleItem()->document(), position).textOutline());
        EXPECT_EQ(outline.width, 2) << position;
        EXPECT_EQ(QColor::fromRgba(outline.color), QColor(10, 40, 220)) << position;
    }

    // Width 0 hides the outline and keeps its colour.
    choose(colorControl<QComboBox>("lineWidth"), 0);
    waitForApply();
    Types::Pen const hidden = stored().outline;
    EXPECT_FALSE(hidden.enabled);
    EXPECT_EQ(QColor::fromRgba(hidden.color), QColor(10, 40, 220));
}

TEST_F(TitleFormatTest, FontFamilySizeAndStyleChangeTheSelectedText)
{
    openFrameTitle();
    EXPECT_EQ(textControl<QComboBox>("fontFamily")->currentIndex(), -1) << "the stock font is not installed";
    retype(QStringLiteral("Quay"));
    // Typing left no selection, so the word is selected again for the format to apply to.
    QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
    showPage("textSettingsButton");
    choose(textControl<QComboBox>("fontFamily"), QStringLiteral("DejaVu Serif"));
    choose(textControl<QComboBox>("fontSize"), QStringLiteral("36"));
    QTest::mouseClick(control<QToolButton>(textControl<QWidget>("fontStylePicker"), "boldButton"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>(textControl<QWidget>("fontStylePicker"), "italicButton"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>(textControl<QWidget>("textAlignPicker"), "alignRightButton"),
                      Qt::LeftButton);
    waitForApply();

    // Used for three states: italic on, italic off, and the title read back from the saved file.
    auto const check = [](Overlay::Item const& element, bool italic) {
        std::unique_ptr<QTextDocument> const text = documentOf(element);
        QTextCharFormat const format = formatAt(*text, 1);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Quay"));
        EXPECT_EQ(format.fontFamily(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(format.fontPointSize(), 36.0);
        EXPECT_EQ(format.fontWeight(), QFont::Bold);
        EXPECT_EQ(format.fontItalic(), italic);
        // With italic on, the 36 point text is expected to have a right margin of 36 / 2 = 18;
        // turning italic off has to take it away again.
        EXPECT_EQ(text->firstBlock().blockFormat().rightMargin(), italic ? 18.0 : 0.0) << "half the italic size";
        // AlignAbsolute is masked out, so the check passes whether or not that flag is stored
        // beside AlignRight.
        EXPECT_EQ(text->firstBlock().blockFormat().alignment() & ~Qt::AlignAbsolute, Qt::AlignRight);
    };
    check(stored(), true);
    QTest::mouseClick(control<QToolButton>(textControl<QWidget>("fontStylePicker"), "italicButton"), Qt::LeftButton);
    waitForApply();
    check(stored(), false);

    // Written into the saved project and read back.
    QString const path = settings.path("title.pelproj");
    requests.save(document, path);
    // Stepping back after the save takes the document away from what was written, so the last
    // check has to get its values from the file.
    undo();
    pumpAWhile();
    StateTest::LoadObserver observer;
    requests.load(document, path);
    ASSERT_NE(observer.current(), nullptr);
    observer.finish();
    pumpAWhile();
    // The title is looked up again in the loaded document; the fixture's clip pointer dates from
    // before the load.
    std::vector<Clip const*> const titles = track(document, Timeline::TitleTrack);
    ASSERT_EQ(titles.size(), 1u);
    ASSERT_NE(titles.front()->overlay, nullptr);
    check(titles.front()->overlay->items.front(), false);
}

TEST_F(TitleFormatTest, AFractionalSizeIsOfferedAndChosenAsItIs)
{
    openFrameTitle("10.5pt");
    QComboBox* const sizes = textControl<QComboBox>("fontSize");
    EXPECT_EQ(sizes->currentText(), QStringLiteral("10.5"));
    EXPECT_EQ(sizes->count(), 21) << "the size is added after the twenty offered";
    showPage("textSettingsButton");
    // Going to 36 and back shows that the added 10.5 stays in the list and is stored unrounded.
    choose(sizes, QStringLiteral("36"));
    waitForApply();
    // The temporary document lives until the end of the full expression, and the format is
    // returned by value, so nothing dangles.
    EXPECT_EQ(formatAt(*documentOf(stored()), 1).fontPointSize(), 36.0);
    choose(sizes, QStringLiteral("10.5"));
    waitForApply();
    EXPECT_EQ(formatAt(*documentOf(stored()), 1).fontPointSize(), 10.5);
}

} // namespace
