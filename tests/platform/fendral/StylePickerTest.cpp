/*
 * Exercises pickers for font style, text alignment and line width. State set by code must show in
 * the buttons without a change signal, while clicks must change it and announce it. Shown puts one
 * picker into a visible window and finds its buttons by object name, so the tests depend on those
 * names. The width box is checked by counting drawn pixel rows, and the last tests read the names
 * meant for assistive technology.
 */
#include "Zanvel/Gui/FontStylePicker.h"
#include "Zanvel/Gui/LineWidthComboBox.h"
#include "Zanvel/Gui/TextAlignPicker.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using Zanvel::Gui::FontStylePicker;
using Zanvel::Gui::LineWidthComboBox;
using Zanvel::Gui::TextAlignPicker;

namespace {

template <typename Picker>
struct Shown
{
    QWidget window;
    // Owned by the window, which is declared first so that it exists here.
    Picker* picker = new Picker(&window);

    Shown()
    {
        window.resize(200, 40);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The word template is needed because the type of picker depends on the parameter. An unknown
    // name gives null, which the callers do not check.
    QToolButton* button(char const* name) { return picker->template findChild<QToolButton*>(QLatin1String(name)); }
};

QFont dejaVu()
{
    return QFont(QStringLiteral("DejaVu Sans"), 12);
}

TEST(FontStylePicker, showsAFontsStylesAndClicksToggleThem)
{
    Shown<FontStylePicker> shown;
    QSignalSpy changes(shown.picker, &FontStylePicker::styleChanged);
    QFont boldUnderlined = dejaVu();
    boldUnderlined.setBold(true);
    boldUnderlined.setUnderline(true);

    shown.picker->setFont(boldUnderlined);
    EXPECT_TRUE(shown.button("boldButton")->isChecked());
    EXPECT_FALSE(shown.button("italicButton")->isChecked());
    EXPECT_TRUE(shown.button("underlineButton")->isChecked());
    EXPECT_EQ(changes.count(), 0) << "showing a font is no user change";

    // Bold stays on, italic goes on and underline goes off; the font from apply() below must show
    // just that.
    QTest::mouseClick(shown.button("italicButton"), Qt::LeftButton);
    QTest::mouseClick(shown.button("underlineButton"), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 2);

    // The plain font passed in supplies family and size; the picker changes only its styles, not
    // to the font shown before.
    QFont const styled = shown.picker->apply(dejaVu());
    EXPECT_TRUE(styled.bold());
    EXPECT_TRUE(styled.italic());
    EXPECT_FALSE(styled.underline());
    EXPECT_EQ(styled.family(), dejaVu().family());
    EXPECT_EQ(styled.pointSize(), 12);
}

TEST(FontStylePicker, keepsAWeightThatAgreesWithTheBoldButton)
{
    struct Case
    {
        int weight;
        bool boldShown;
        int expected;
    };
    // A weight on the same side as the bold button is kept, so Black stays Black rather than
    // becoming Bold. One that contradicts the button is replaced: Bold with the button off becomes
    // Normal, and Normal with it on becomes Bold.
    Case const cases[] = {
        {QFont::Black, true, QFont::Black},
        {QFont::Light, false, QFont::Light},
        {QFont::Bold, false, QFont::Normal},
        {QFont::Normal, true, QFont::Bold},
    };
    for (Case const& c : cases) {
        Shown<FontStylePicker> shown;
        QFont shownFont = dejaVu();
        shownFont.setBold(c.boldShown);
        shown.picker->setFont(shownFont);
        QFont font = dejaVu();
        font.setWeight(c.weight);
        EXPECT_EQ(shown.picker->apply(font).weight(), c.expected) << "weight " << c.weight;
    }
}

TEST(TextAlignPicker, showsTheHorizontalPartOfAnAlignment)
{
    struct Case
    {
        Qt::Alignment given;
        Qt::Alignment shown;
    };
    // Vertical flags are dropped: AlignCenter is the horizontal and the vertical centre together
    // and leaves AlignHCenter. Leading and trailing have the values of left and right in Qt.
    // Justified text and a purely vertical alignment have no button, so nothing is shown for them.
    Case const cases[] = {
        {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight},
        {Qt::AlignCenter, Qt::AlignHCenter},
        {Qt::AlignLeading, Qt::AlignLeft},
        {Qt::AlignTrailing, Qt::AlignRight},
        {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignLeft},
        {Qt::AlignJustify, {}},
        {Qt::AlignTop, {}},
    };
    // One picker serves all cases, so each alignment must also clear the one before: AlignJustify
    // follows a left alignment and has to leave no button checked.
    Shown<TextAlignPicker> shown;
    QSignalSpy changes(shown.picker, &TextAlignPicker::alignmentChanged);
    for (Case const& c : cases) {
        shown.picker->setAlignment(c.given);
        EXPECT_EQ(shown.picker->alignment(), c.shown) << int(c.given);
        // Counting the checked buttons catches a second one left on, which alignment() alone might
        // hide.
        int checked = 0;
        for (QToolButton* button : shown.picker->findChildren<QToolButton*>())
            checked += button->isChecked();
        EXPECT_EQ(checked, c.shown ? 1 : 0) << int(c.given);
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST(TextAlignPicker, aClickChecksItsButtonAloneAndAnnouncesItsAlignment)
{
    Shown<TextAlignPicker> shown;
    // Leaves no button checked, so the first click below is a real change and the second a repeat.
    shown.picker->setAlignment(Qt::AlignJustify);
    QSignalSpy changes(shown.picker, &TextAlignPicker::alignmentChanged);

    QTest::mouseClick(shown.button("alignCenterButton"), Qt::LeftButton);
    QTest::mouseClick(shown.button("alignCenterButton"), Qt::LeftButton);
    QTest::mouseClick(shown.button("alignRightButton"), Qt::LeftButton);

    ASSERT_EQ(changes.count(), 3) << "a click on the checked button announces it again";
    EXPECT_EQ(changes.at(0).at(0).value<Qt::Alignment>(), Qt::AlignHCenter);
    EXPECT_EQ(changes.at(1).at(0).value<Qt::Alignment>(), Qt::AlignHCenter);
    EXPECT_EQ(changes.at(2).at(0).value<Qt::Alignment>(), Qt::AlignRight);
    EXPECT_FALSE(shown.button("alignCenterButton")->isChecked());
    EXPECT_TRUE(shown.button("alignRightButton")->isChecked());
    EXPECT_EQ(shown.picker->alignment(), Qt::AlignRight);
}

// The entries the title editor puts in its outline width box: no icon, no text, and the width
// in pixels as data.
void fillWidths(LineWidthComboBox& box)
{
    // Index and width are equal for these entries, which the tests use when they pass a width as
    // an index.
    for (int width = 0; width <= 4; ++width)
        box.addItem(QIcon(), QString(), width);
}

TEST(LineWidthComboBox, drawsTheChosenWidthAsALineOfThatWidth)
{
    Shown<LineWidthComboBox> shown;
    LineWidthComboBox& box = *shown.picker;
    box.resize(120, 30);
    fillWidths(box);
    QColor const line = box.palette().color(QPalette::ButtonText);
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The part of the box where the current entry is drawn, without the arrow, as the style in use
    // lays it out.
    QRect const field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);

    for (int width = 1; width <= 4; ++width) {
        box.setCurrentIndex(width);
        QImage const picture = box.grab().toImage();
        // Goes down the middle column of the field and counts pixels of exactly the line's colour:
        // a width of 3 must give 3 rows. A smoothed edge would blend the colour and not be
        // counted.
        int rows = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            rows += picture.pixelColor(field.center().x(), y) == line;
        EXPECT_EQ(rows, width);
        EXPECT_EQ(box.widthAt(width), width);
    }
    // The data holds a number here too, but the text rules the entry out, so -1 is returned.
    box.addItem(QStringLiteral("Custom"), 7);
    EXPECT_EQ(box.widthAt(box.count() - 1), -1) << "an entry with text is no drawn width";
}

TEST(LineWidthComboBox, namesItsWidthEntriesForAssistiveTechnology)
{
    LineWidthComboBox box;
    fillWidths(box);
    EXPECT_EQ(box.itemData(0, Qt::AccessibleTextRole).toString(), QStringLiteral("None"));
    EXPECT_EQ(box.itemData(3, Qt::AccessibleTextRole).toString(), QStringLiteral("3 px"));
    // The name must follow the data and not the index: entry 3 now holds 2 and is called "2 px".
    // UserRole is where addItem puts its data.
    box.setItemData(3, 2, Qt::UserRole);
    EXPECT_EQ(box.itemData(3, Qt::AccessibleTextRole).toString(), QStringLiteral("2 px"));
    EXPECT_FALSE(box.accessibleName().isEmpty());
}

TEST(StylePickers, everyButtonIsNamedByItsToolTip)
{
    FontStylePicker fontStyle;
    TextAlignPicker alignment;
    for (QWidget* picker : {static_cast<QWidget*>(&fontStyle), static_cast<QWidget*>(&alignment)}) {
        QList<QToolButton*> const buttons = picker->findChildren<QToolButton*>();
        EXPECT_EQ(buttons.size(), 3);
        for (QToolButton* button : buttons) {
            // Asks the accessibility interface, which gives the name an assistive tool would get,
            // whether or not one was set on the button.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
            EXPECT_EQ(accessible->text(QAccessible::Name), button->toolTip()) << button->objectName().toStdString();
        }
    }
}

} // namespace
