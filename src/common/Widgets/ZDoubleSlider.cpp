/*
 * Maps the slider's integer position to a double and back. Each position change is announced again
 * as a double through the connection made in the constructor.
 */
#include "Widgets/ZDoubleSlider.h"

#include <algorithm>
#include <cmath>

ZDoubleSlider::ZDoubleSlider(QWidget* parent)
    : ZCustomSlider(parent)
{
    connect(this, &ZDoubleSlider::valueChanged, this, [this] { emit doubleValueChanged(doubleValue()); });
}

void ZDoubleSlider::setMultiplier(double multiplier)
{
    if (std::abs(multiplier) <= 1e-12)
        return;
    m_multiplier = multiplier;
    emit doubleValueChanged(doubleValue());
}

double ZDoubleSlider::doubleValue() const
{
    return value() * m_multiplier;
}

void ZDoubleSlider::setDoubleValue(double value)
{
    // Adding 0.5 rounds positive positions to the nearest: with multiplier 0.1, 0.76 gives 8.1 and
    // position 8.
    double const position = value / m_multiplier + 0.5;
    if (std::isnan(position))
        return;
    // Bounded first, so that a value far outside the range cannot overflow the conversion.
    setValue(int(std::clamp(position, double(minimum()), double(maximum()))));
}
