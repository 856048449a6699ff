#pragma once

#include <QVector>
#include <QWidget>

#include <memory>

class QLedMatrixPrivate;

// A grid of round LEDs, rows by columns, each with its own ARGB colour, on an optional
// background; the grid keeps its proportions and is centred at the largest size that fits.
// Coordinates outside the grid are warned about and change nothing.
class QLedMatrix : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(Qt::BGMode backgroundMode READ backgroundMode WRITE setBackgroundMode)
    Q_PROPERTY(QColor darkLedColor READ darkLedColor WRITE setDarkLedColor)
    Q_PROPERTY(int rows READ rowCount WRITE setRowCount)
    Q_PROPERTY(int columns READ columnCount WRITE setColumnCount)

public:
    enum LEDColor : unsigned int
    {
        NoColor = 0xff222222,
        Red = 0xffff0000,
        Green = 0xff00ff00,
        Blue = 0xff0000ff,
        White = 0xffffffff,
        Orange = 0xffff8800,
        OrangeRed = 0xffff2200,
        Yellow = 0xffffff00,
    };
    Q_ENUM(LEDColor)

    explicit QLedMatrix(QWidget* parent = nullptr);
    ~QLedMatrix() override;

    unsigned int colorAt(int row, int column) const;
    void setColorAt(int row, int column, unsigned int argb);
    // Indexed by column, then by row; LEDs the map does not reach keep their colour.
    void setColorMap(QVector<QVector<unsigned int>> const& map);
    // Every LED dark.
    void clear();

    QColor backgroundColor() const;
    void setBackgroundColor(QColor const& color);
    // Qt::TransparentMode draws no background.
    Qt::BGMode backgroundMode() const;
    void setBackgroundMode(Qt::BGMode mode);
    // The colour of an LED that is off; changing it changes every LED of the old colour.
    QColor darkLedColor() const;
    void setDarkLedColor(QColor const& color);
    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int columns);

    // Ten pixels per LED; (10, 10) with a warning while there are no rows or columns.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QLedMatrixPrivate> d;
};
