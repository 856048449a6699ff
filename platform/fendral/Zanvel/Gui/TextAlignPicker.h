#pragma once

#include "Zanvel/Gui/ToolButtonRow.h"

namespace Zanvel {
namespace Gui {

// Left, centre and right alignment buttons, one of them checked. `setAlignment` shows the
// horizontal part of an alignment (none checked for one without a button, such as justified);
// a click of the user checks its button and announces `alignmentChanged`, also when that button
// was checked already, so that a selection of mixed alignment can be given the shown one.
class TextAlignPicker : public ToolButtonRow
{
    Q_OBJECT

public:
    explicit TextAlignPicker(QWidget* parent = nullptr);

    void setAlignment(Qt::Alignment alignment);
    // The alignment of the checked button, 0 when none is checked.
    Qt::Alignment alignment() const;

signals:
    void alignmentChanged(Qt::Alignment alignment);

protected:
    void retranslate() override;

private:
    void check(Qt::Alignment horizontal);
};

} // namespace Gui
} // namespace Zanvel
