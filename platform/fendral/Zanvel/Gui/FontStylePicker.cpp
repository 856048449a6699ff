/*
 * Three independent toggle buttons stand for a font's bold, italic and underline flags: setFont
 * copies the flags into the buttons, and apply copies them back onto any font.
 */
#include "Zanvel/Gui/FontStylePicker.h"

#include <QToolButton>

namespace Zanvel {
namespace Gui {

FontStylePicker::FontStylePicker(QWidget* parent)
    : ToolButtonRow(parent)
    , bold_(addButton(QStringLiteral("boldButton")))
    , italic_(addButton(QStringLiteral("italicButton")))
    , underline_(addButton(QStringLiteral("underlineButton")))
{
    // Qt emits clicked for user clicks but not for setChecked, which is why setFont stays silent.
    for (QToolButton* button : buttons())
        connect(button, &QToolButton::clicked, this, &FontStylePicker::styleChanged);
    retranslate();
}

void FontStylePicker::setFont(QFont const& font)
{
    bold_->setChecked(font.bold());
    italic_->setChecked(font.italic());
    underline_->setChecked(font.underline());
}

QFont FontStylePicker::apply(QFont const& font) const
{
    QFont styled(font);
    // setBold would replace the weight, so it is called only when the button disagrees with the
    // font.
    if (bold_->isChecked() != font.bold())
        styled.setBold(bold_->isChecked());
    styled.setItalic(italic_->isChecked());
    styled.setUnderline(underline_->isChecked());
    return styled;
}

void FontStylePicker::retranslate()
{
    describe(bold_, tr("Bold"));
    describe(italic_, tr("Italic"));
    describe(underline_, tr("Underline"));
}

} // namespace Gui
} // namespace Zanvel
