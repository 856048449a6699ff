#pragma once

#include "Widgets/ZCustomSlider.h"

// A slider that shows its integer position as a double value: the position times the
// multiplier.
class ZDoubleSlider : public ZCustomSlider
{
    Q_OBJECT
    Q_PROPERTY(double multiplier READ multiplier WRITE setMultiplier)

public:
    explicit ZDoubleSlider(QWidget* parent = nullptr);

    double multiplier() const { return m_multiplier; }
    // Ignores a multiplier of (almost) 0; announces the double value, also when unchanged.
    void setMultiplier(double multiplier);

    double doubleValue() const;

public slots:
    // Sets the position value / multiplier + 0.5, truncated toward zero.
    void setDoubleValue(double value);

signals:
    void doubleValueChanged(double value);

private:
    double m_multiplier = 1.0;
};
