/*
 * Reads the thumb's value at each call, so the thumb must outlive the point.
 */
#include "Widgets/ZMagnetSliderThumbPoint.h"

#include "Widgets/ZSliderThumb.h"

ZMagnetSliderThumbPoint::ZMagnetSliderThumbPoint(ZSliderThumb* thumb)
    : m_thumb(thumb)
{
}

int ZMagnetSliderThumbPoint::position() const
{
    return m_thumb->value();
}
