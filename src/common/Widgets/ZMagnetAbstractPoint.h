#pragma once

// A value that attracts a magnet (see ZMagnet).
class ZMagnetAbstractPoint
{
public:
    virtual ~ZMagnetAbstractPoint() = default;
    virtual int position() const = 0;
};
