#pragma once

#include <QBrush>
#include <QColor>
#include <QVector>

class QLedMatrix;
class QPainter;

// The state of a QLedMatrix. Every LED has a cell of 10 x 10 logical units and is a circle of
// diameter 8 in it.
class QLedMatrixPrivate
{
public:
    explicit QLedMatrixPrivate(QLedMatrix* owner);

    bool isValid(int row, int column) const;
    // Warns and changes nothing when the coordinate is outside the grid.
    void setColorAt(int row, int column, unsigned int argb, bool update);
    // In logical units, from the top left cell's corner.
    void drawLEDs(QPainter& painter);
    void calculateAspectRatio();

    QLedMatrix* owner;
    QBrush backgroundBrush{Qt::black, Qt::SolidPattern};
    Qt::BGMode backgroundMode = Qt::OpaqueMode;
    QColor darkLedColor = QColor::fromRgba(0xff222222);
    // One vector per column, holding the ARGB of every row.
    QVector<QVector<unsigned int>> colors;
    int rows = 0;
    int columns = 0;
    double logicalHeight = 0;
    double logicalWidth = 0;
    double aspectRatio = 0;
};
