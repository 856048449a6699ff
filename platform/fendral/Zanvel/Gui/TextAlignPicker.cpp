/*
 * Maps between Qt alignment flags and a row of three buttons kept exclusive by hand. Both
 * setAlignment and a user's click go through check, which sets the state of every button, but only
 * the click emits a signal. One table drives creation, state and texts.
 */
#include "Zanvel/Gui/TextAlignPicker.h"

#include <QMetaType>
#include <QToolButton>

namespace Zanvel {
namespace Gui {

namespace {

struct AlignButton
{
    char const* objectName;
    Qt::Alignment alignment;
    char const* toolTip;
};

// A button's position in the row is its index in this table, since the constructor adds the
// buttons in table order; the loops below depend on that.
AlignButton const alignButtons[] = {
    {"alignLeftButton", Qt::AlignLeft, QT_TRANSLATE_NOOP("Zanvel::Gui::TextAlignPicker", "Align left")},
    {"alignCenterButton", Qt::AlignHCenter, QT_TRANSLATE_NOOP("Zanvel::Gui::TextAlignPicker", "Center")},
    {"alignRightButton", Qt::AlignRight, QT_TRANSLATE_NOOP("Zanvel::Gui::TextAlignPicker", "Align right")},
};

// The button alignment that a text alignment stands for: leading and trailing are left and
// right (the titles are laid out left to right); 0 when no button matches.
Qt::Alignment buttonAlignment(Qt::Alignment alignment)
{
    // Drops the vertical and absolute flags before comparing: AlignRight | AlignAbsolute |
    // AlignVCenter becomes AlignRight.
    Qt::Alignment const horizontal = alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (horizontal == Qt::AlignLeading)
        return Qt::AlignLeft;
    if (horizontal == Qt::AlignTrailing)
        return Qt::AlignRight;
    for (AlignButton const& button : alignButtons)
        if (horizontal == button.alignment)
            return horizontal;
    return {};
}

} // namespace

TextAlignPicker::TextAlignPicker(QWidget* parent)
    : ToolButtonRow(parent)
{
    // Lets queued connections find the signal's argument type by this name.
    qRegisterMetaType<Qt::Alignment>("Qt::Alignment");
    for (AlignButton const& entry : alignButtons) {
        QToolButton* button = addButton(QLatin1String(entry.objectName));
        Qt::Alignment const alignment = entry.alignment;
        connect(button, &QToolButton::clicked, this, [this, alignment] {
            // Qt has already toggled the clicked button, so a click on the checked one has just
            // unchecked it; this checks it again.
            check(alignment);
            emit alignmentChanged(alignment);
        });
    }
    check(Qt::AlignLeft);
    retranslate();
}

void TextAlignPicker::setAlignment(Qt::Alignment alignment)
{
    check(buttonAlignment(alignment));
}

Qt::Alignment TextAlignPicker::alignment() const
{
    for (int i = 0; i < buttons().size(); ++i)
        if (buttons()[i]->isChecked())
            return alignButtons[i].alignment;
    return {};
}

void TextAlignPicker::check(Qt::Alignment horizontal)
{
    for (int i = 0; i < buttons().size(); ++i)
        buttons()[i]->setChecked(alignButtons[i].alignment == horizontal);
}

void TextAlignPicker::retranslate()
{
    for (int i = 0; i < buttons().size(); ++i)
        describe(buttons()[i], tr(alignButtons[i].toolTip));
}

} // namespace Gui
} // namespace Zanvel
