/*
 * Keeps a grid of coloured LEDs and paints it. The setters change the state in the private object
 * and then ask for a repaint; paintEvent fits a plane of 10 x 10 units per LED into the widget and
 * leaves the circles to drawLEDs. The counts, the nested colour vectors and the logical size
 * describe one grid, so the two count setters change them together.
 */
#include "Widgets/QLedMatrix.h"

#include "Widgets/QLedMatrixPrivate.h"

#include <QPainter>

#include <algorithm>

QLedMatrix::QLedMatrix(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<QLedMatrixPrivate>(this))
{
}

QLedMatrix::~QLedMatrix() = default;

unsigned int QLedMatrix::colorAt(int row, int column) const
{
    if (!d->isValid(row, column)) {
        qWarning("QLedMatrix::colorAt: coordinate (row=%d, col=%d) out of range", row, column);
        return d->darkLedColor.rgba();
    }
    return d->colors[column][row];
}

void QLedMatrix::setColorAt(int row, int column, unsigned int argb)
{
    d->setColorAt(row, column, argb, true);
}

void QLedMatrix::setColorMap(QVector<QVector<unsigned int>> const& map)
{
    // Map cells outside the grid are warned about and skipped. Passing false holds back the
    // repaint per LED; the update at the end covers them all.
    for (int column = 0; column < map.size(); ++column) {
        QVector<unsigned int> const& columnColors = map[column];
        for (int row = 0; row < columnColors.size(); ++row)
            d->setColorAt(row, column, columnColors[row], false);
    }
    update();
}

void QLedMatrix::clear()
{
    unsigned int const dark = d->darkLedColor.rgba();
    for (QVector<unsigned int>& column : d->colors)
        column.fill(dark);
    update();
}

QColor QLedMatrix::backgroundColor() const
{
    return d->backgroundBrush.color();
}

void QLedMatrix::setBackgroundColor(QColor const& color)
{
    d->backgroundBrush.setColor(color);
    update();
}

Qt::BGMode QLedMatrix::backgroundMode() const
{
    return d->backgroundMode;
}

void QLedMatrix::setBackgroundMode(Qt::BGMode mode)
{
    d->backgroundMode = mode;
    update();
}

QColor QLedMatrix::darkLedColor() const
{
    return d->darkLedColor;
}

void QLedMatrix::setDarkLedColor(QColor const& color)
{
    // Read before the assignment: an LED has no on/off flag, so only this old value identifies the
    // dark ones.
    unsigned int const oldDark = d->darkLedColor.rgba();
    d->darkLedColor = color;
    unsigned int const newDark = color.rgba();
    for (QVector<unsigned int>& column : d->colors)
        std::replace(column.begin(), column.end(), oldDark, newDark);
    update();
}

int QLedMatrix::rowCount() const
{
    return d->rows;
}

void QLedMatrix::setRowCount(int rows)
{
    if (rows < 0 || rows == d->rows)
        return;
    d->rows = rows;
    d->logicalHeight = rows * 10.0;
    d->calculateAspectRatio();
    unsigned int const dark = d->darkLedColor.rgba();
    for (QVector<unsigned int>& column : d->colors) {
        int const oldRows = column.size();
        column.resize(rows);
        // Growing from 3 to 5 rows fills rows 3 and 4; shrinking fills nothing. Unfilled new cells
        // would hold 0, which is transparent rather than dark.
        std::fill(column.begin() + qMin(oldRows, rows), column.end(), dark);
    }
    update();
}

int QLedMatrix::columnCount() const
{
    return d->columns;
}

void QLedMatrix::setColumnCount(int columns)
{
    if (columns < 0 || columns == d->columns)
        return;
    d->columns = columns;
    d->logicalWidth = columns * 10.0;
    d->calculateAspectRatio();
    int const oldColumns = d->colors.size();
    d->colors.resize(columns);
    // The resize adds empty columns; each needs a cell per row before it is indexed.
    for (int column = oldColumns; column < columns; ++column)
        d->colors[column] = QVector<unsigned int>(d->rows, d->darkLedColor.rgba());
    update();
}

QSize QLedMatrix::sizeHint() const
{
    if (d->rows > 0 && d->columns > 0)
        return QSize(qRound(d->logicalWidth), qRound(d->logicalHeight));
    qWarning("QLedMatrix::sizeHint: no rows or columns to display, defaulting size to (10,10)");
    return QSize(10, 10);
}

void QLedMatrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    if (d->backgroundMode == Qt::OpaqueMode)
        painter.fillRect(rect(), d->backgroundBrush);
    // An empty grid shows just the background and never reaches the divisions by the logical size.
    if (d->logicalWidth <= 0 || d->logicalHeight <= 0)
        return;
    double const w = width();
    double const h = height();
    painter.translate(w / 2, h / 2);
    // The tighter side sets the scale: a 200 x 100 grid (ratio 2) in a 300 x 100 widget (ratio 3)
    // is scaled by height, 100 / 100 = 1.
    double const widgetRatio = w / h;
    if (d->aspectRatio < widgetRatio)
        painter.scale(h / d->logicalHeight, h / d->logicalHeight);
    else if (d->aspectRatio > widgetRatio)
        painter.scale(w / d->logicalWidth, w / d->logicalWidth);
    else
        painter.scale(w / d->logicalWidth, h / d->logicalHeight);
    // The extra 1 centres each circle of 8 in its cell of 10: with ten columns the circles span
    // -49 to 49.
    painter.translate(1 - d->logicalWidth / 2, 1 - d->logicalHeight / 2);
    d->drawLEDs(painter);
}
