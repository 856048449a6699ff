/*
 * Fills in ColorButton's hooks, turning an accepted colour into a signal.
 */
#include "Zanvel/Gui/AdvancedColorPicker.h"

namespace Zanvel {
namespace Gui {

AdvancedColorPicker::AdvancedColorPicker(QWidget* parent)
    : ColorButton(parent)
{
    // The flag is read at each click, so a changed setting applies from the next dialog on.
    connect(this, &QToolButton::clicked, this, [this] { chooseColor(opacityAdjustmentAvailable_); });
    showDefaultToolTip();
}

void AdvancedColorPicker::colorChosen(QColor const& color)
{
    emit changedColor(color);
}

QString AdvancedColorPicker::defaultToolTip() const
{
    return tr("Choose a color");
}

} // namespace Gui
} // namespace Zanvel
