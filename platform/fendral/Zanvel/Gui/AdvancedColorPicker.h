#pragma once

#include "Zanvel/Gui/ColorButton.h"

namespace Zanvel {
namespace Gui {

// A colour button: a click opens the colour dialog, and the colour the user accepts is shown and
// announced by `changedColor`. With `opacityAdjustmentAvailable` off the dialog offers no
// opacity and the chosen colour is opaque.
class AdvancedColorPicker : public ColorButton
{
    Q_OBJECT
    Q_PROPERTY(bool opacityAdjustmentAvailable READ opacityAdjustmentAvailable WRITE setOpacityAdjustmentAvailable)

public:
    explicit AdvancedColorPicker(QWidget* parent = nullptr);

    bool opacityAdjustmentAvailable() const { return opacityAdjustmentAvailable_; }
    void setOpacityAdjustmentAvailable(bool available) { opacityAdjustmentAvailable_ = available; }

signals:
    void changedColor(QColor color);

protected:
    void colorChosen(QColor const& color) override;
    QString defaultToolTip() const override;

private:
    bool opacityAdjustmentAvailable_ = true;
};

} // namespace Gui
} // namespace Zanvel
