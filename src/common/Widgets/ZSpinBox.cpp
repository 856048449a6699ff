#include "Widgets/ZSpinBox.h"

#include <QWheelEvent>

ZSpinBox::ZSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
}

// A spin box takes the focus from the wheel by default; with the option that would let every
// wheel turn over it step it, so the wheel no longer focuses it.
void ZSpinBox::setEditableInFocus(bool on)
{
    m_editableInFocus = on;
    if (on && focusPolicy() == Qt::WheelFocus)
        setFocusPolicy(Qt::StrongFocus);
}

void ZSpinBox::wheelEvent(QWheelEvent* event)
{
    if (!m_editableInFocus || hasFocus())
        QSpinBox::wheelEvent(event);
    else
        event->ignore();
}
