#pragma once

#include "Zanvel/Gui/ToolButtonRow.h"

#include <QFont>

class QToolButton;

namespace Zanvel {
namespace Gui {

// Bold, italic and underline buttons. `setFont` shows the styles of a font; a click of the user
// toggles one style and announces `styleChanged()`; `apply` puts the shown styles onto a font.
class FontStylePicker : public ToolButtonRow
{
    Q_OBJECT

public:
    explicit FontStylePicker(QWidget* parent = nullptr);

    // Shows the styles of `font`; announces nothing. (It hides QWidget::setFont: the picker's
    // own font stays the theme's.)
    void setFont(QFont const& font);
    // `font` with the shown styles. A weight that agrees with the bold button is kept, so a
    // black font stays black while bold is on and a light one stays light while it is off.
    QFont apply(QFont const& font) const;

signals:
    void styleChanged();

protected:
    void retranslate() override;

private:
    QToolButton* bold_;
    QToolButton* italic_;
    QToolButton* underline_;
};

} // namespace Gui
} // namespace Zanvel
