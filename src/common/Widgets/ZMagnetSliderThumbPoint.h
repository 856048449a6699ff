#pragma once

#include "Widgets/ZMagnetAbstractPoint.h"

class ZSliderThumb;

// A magnet point at the value of a slider thumb.
class ZMagnetSliderThumbPoint : public ZMagnetAbstractPoint
{
public:
    explicit ZMagnetSliderThumbPoint(ZSliderThumb* thumb);

    int position() const override;

private:
    ZSliderThumb* m_thumb;
};
