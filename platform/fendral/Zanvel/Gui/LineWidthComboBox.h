#pragma once

#include <QComboBox>

namespace Zanvel {
namespace Gui {

// A combo box of line widths. An entry without text whose Qt::UserRole data is a width in
// pixels is drawn as a line of that width, in the box and in its list, and 0 as "None"; an
// entry with text is drawn as usual. The line keeps `linePadding` from the ends of the field,
// a metric of the theme. Such entries are named by their width for assistive technology.
class LineWidthComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int linePadding READ linePadding WRITE setLinePadding)

public:
    explicit LineWidthComboBox(QWidget* parent = nullptr);

    // The width that entry `index` stands for; -1 for an entry that is not a drawn width.
    int widthAt(int index) const;

    int linePadding() const { return linePadding_; }
    void setLinePadding(int padding);

    // Draws the entry of width `width` into `area` in `color`, as the box and its list show it.
    void drawWidth(QPainter& painter, QRect const& area, int width, QColor const& color) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void nameEntries(int first, int last);

    int linePadding_ = 0;
};

} // namespace Gui
} // namespace Zanvel
