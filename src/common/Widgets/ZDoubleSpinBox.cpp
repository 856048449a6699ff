#include "Widgets/ZDoubleSpinBox.h"

#include <QWheelEvent>

#include <cmath>

ZDoubleSpinBox::ZDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

void ZDoubleSpinBox::setFixupWithStep(bool on)
{
    m_fixupWithStep = on;
}

// A spin box takes the focus from the wheel by default; with the option that would let every
// wheel turn over it step it, so the wheel no longer focuses it.
void ZDoubleSpinBox::setEditableInFocus(bool on)
{
    m_editableInFocus = on;
    if (on && focusPolicy() == Qt::WheelFocus)
        setFocusPolicy(Qt::StrongFocus);
}

void ZDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    if (!m_editableInFocus || hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

QString ZDoubleSpinBox::pureText(QString const& text) const
{
    QString pure = text;
    if (!suffix().isEmpty())
        pure.remove(suffix());
    if (!prefix().isEmpty())
        pure.remove(prefix());
    return pure;
}

// Value and step are compared in units of the last shown decimal, each rounded to the nearest
// unit: 4.35 x 100 is 434.99999999999994 in doubles, which is 435 units, on a grid of 5.
QValidator::State ZDoubleSpinBox::validate(QString& text, int& position) const
{
    QValidator::State const state = QDoubleSpinBox::validate(text, position);
    if (state != QValidator::Acceptable || !m_fixupWithStep)
        return state;
    double const unitsPerOne = std::pow(10.0, decimals());
    double const stepUnits = std::round(singleStep() * unitsPerOne);
    if (stepUnits == 0)
        return state;
    double const valueUnits = std::round(valueFromText(pureText(text)) * unitsPerOne);
    return std::fmod(valueUnits, stepUnits) == 0 ? QValidator::Acceptable : QValidator::Invalid;
}
