/*
 * Shows numeric entries of a combo box as lines of that thickness, while leaving other entries to
 * Qt. widthAt decides which kind an entry is, and the closed box, the list's delegate and the
 * accessible names all rely on its answer. Both painters let the style draw the usual background
 * without text or icon, then call drawWidth on top. Model signals keep the names current as
 * entries are added or changed.
 */
#include "Zanvel/Gui/LineWidthComboBox.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace Zanvel {
namespace Gui {

namespace {

// Draws the list's width entries as lines over the list's usual item background.
class LineWidthDelegate : public QStyledItemDelegate
{
public:
    // The box is both the delegate's parent and the source of widths and padding, so the pointer
    // stays valid for the delegate's life.
    explicit LineWidthDelegate(LineWidthComboBox* box)
        : QStyledItemDelegate(box)
        , box_(box)
    {
    }

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        int const width = box_->widthAt(index.row());
        if (width < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain(option);
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = QIcon();
        QWidget const* widget = option.widget;
        QStyle* style = widget ? widget->style() : box_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        bool const selected = option.state & QStyle::State_Selected;
        QColor const color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        box_->drawWidth(*painter, option.rect, width, color);
    }

private:
    LineWidthComboBox* box_;
};

} // namespace

LineWidthComboBox::LineWidthComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new LineWidthDelegate(this));
    QAbstractItemModel* entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this,
            [this](QModelIndex const&, int first, int last) { nameEntries(first, last); });
    // Naming an entry changes the model and so raises this signal again; a change of the
    // accessible text alone is skipped to keep nameEntries from being entered again through its
    // own writes.
    connect(entries, &QAbstractItemModel::dataChanged, this,
            [this](QModelIndex const& topLeft, QModelIndex const& bottomRight, QVector<int> const& roles) {
                if (roles != QVector<int>{Qt::AccessibleTextRole})
                    nameEntries(topLeft.row(), bottomRight.row());
            });
    setToolTip(tr("Line width"));
    setAccessibleName(toolTip());
}

int LineWidthComboBox::widthAt(int index) const
{
    QVariant const width = itemData(index, Qt::UserRole);
    bool isNumber = false;
    int const pixels = width.toInt(&isNumber);
    // Index -1, when no entry is current, has no data and also gives -1, so an empty box is
    // painted in the usual way.
    if (!width.isValid() || !isNumber || pixels < 0 || !itemText(index).isEmpty())
        return -1;
    return pixels;
}

void LineWidthComboBox::setLinePadding(int padding)
{
    linePadding_ = qMax(0, padding);
    update();
}

void LineWidthComboBox::drawWidth(QPainter& painter, QRect const& area, int width, QColor const& color) const
{
    QRect const field = area.adjusted(linePadding_, 0, -linePadding_, 0);
    painter.save();
    if (width == 0) {
        painter.setPen(color);
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter, tr("None"));
    } else {
        int const thickness = qMin(width, field.height());
        // Centres the line, cut to the field's height. In a field of rows 0 to 19 the centre is 9:
        // width 4 starts at 9 - 1 = 8 and fills rows 8 to 11, and width 30 is cut to 20 and fills
        // rows 0 to 19.
        painter.fillRect(QRect(field.left(), field.center().y() - (thickness - 1) / 2, field.width(), thickness), color);
    }
    painter.restore();
}

void LineWidthComboBox::paintEvent(QPaintEvent* event)
{
    int const width = widthAt(currentIndex());
    if (width < 0) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    QRect const field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    drawWidth(painter, field, width, palette().color(QPalette::ButtonText));
}

void LineWidthComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setToolTip(tr("Line width"));
        setAccessibleName(toolTip());
        // The names contain translated text, so they are rebuilt too; in an empty box the range is
        // 0 to -1 and nothing happens.
        nameEntries(0, count() - 1);
    }
    QComboBox::changeEvent(event);
}

void LineWidthComboBox::nameEntries(int first, int last)
{
    for (int index = qMax(0, first); index <= last && index < count(); ++index) {
        int const width = widthAt(index);
        QVariant const name = width < 0 ? QVariant() : width == 0 ? tr("None") : tr("%1 px").arg(width);
        // Writing only a name that differs spares the model needless change signals.
        if (itemData(index, Qt::AccessibleTextRole) != name)
            setItemData(index, name, Qt::AccessibleTextRole);
    }
}

} // namespace Gui
} // namespace Zanvel
