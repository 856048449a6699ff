/*
 * Stores the LED colours and draws them on a painter that the owner has already scaled and moved
 * to the first circle. Both colour access paths rely on isValid, since the vectors are indexed
 * without a further check.
 */
#include "Widgets/QLedMatrixPrivate.h"

#include "Widgets/QLedMatrix.h"

#include <QPainter>

QLedMatrixPrivate::QLedMatrixPrivate(QLedMatrix* owner)
    : owner(owner)
{
}

bool QLedMatrixPrivate::isValid(int row, int column) const
{
    return row >= 0 && row < rows && column >= 0 && column < columns;
}

void QLedMatrixPrivate::setColorAt(int row, int column, unsigned int argb, bool update)
{
    if (!isValid(row, column)) {
        qWarning("QLedMatrix::setColorAt: coordinate (row=%d, col=%d) out of range", row, column);
        return;
    }
    colors[column][row] = argb;
    // Callers that set many LEDs pass false and repaint once themselves.
    if (update)
        owner->update();
}

void QLedMatrixPrivate::drawLEDs(QPainter& painter)
{
    for (int row = 0; row < rows; ++row) {
        // The restore undoes the column steps, so the next row starts at the left edge, 10 units
        // lower.
        painter.save();
        for (int column = 0; column < columns; ++column) {
            // A fully transparent LED leaves the ground as it is: nothing to draw.
            if (qAlpha(colors[column][row]) != 0) {
                painter.setBrush(QBrush(QColor::fromRgba(colors[column][row]), Qt::SolidPattern));
                painter.drawEllipse(QRectF(0, 0, 8, 8));
            }
            painter.translate(10, 0);
        }
        painter.restore();
        painter.translate(0, 10);
    }
}

void QLedMatrixPrivate::calculateAspectRatio()
{
    // With no height the previous ratio stays, which avoids a division by zero; call this after
    // changing either logical size.
    if (logicalHeight > 0)
        aspectRatio = logicalWidth / logicalHeight;
}
