#pragma once

#include <QWheelEvent>

// The steps that wheel turns and arrow keys announce on a ZSlider and its thumbs, in eighths of
// a degree of a wheel (120 a notch).

// The turn of a wheel event along its main direction: the vertical turn, or the horizontal one
// when that is the larger.
inline int wheelDelta(QWheelEvent const* event)
{
    QPoint const angle = event->angleDelta();
    return qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
}

// One notch up for Up and Right, down for Down and Left; 0 for other keys.
inline int keyStepFactor(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return 120;
    case Qt::Key_Down:
    case Qt::Key_Left:
        return -120;
    default:
        return 0;
    }
}
