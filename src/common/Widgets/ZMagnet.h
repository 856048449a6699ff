#pragma once

#include <map>

class ZMagnetAbstractPoint;

// Pulls a moving value onto nearby points. Each point attracts from its own distances, which
// depend on the side the magnet comes from and on the direction it moves; "below" and "above"
// mean smaller and larger values. The magnet does not own its points.
class ZMagnet
{
public:
    struct Magnetism
    {
        int attractFromBelow = 0; // moving up towards the point from below it
        int retainDownward = 0;   // moving down away from the point, or from on it
        int attractFromAbove = 0; // moving down towards the point from above it
        int retainUpward = 0;     // moving up away from the point, or from on it
    };

    explicit ZMagnet(int position);

    // Stores or replaces the point's magnetism.
    void attachPoint(ZMagnetAbstractPoint* point, Magnetism const& magnetism);
    void detachPoint(ZMagnetAbstractPoint* point);

    // Moves the magnet towards `target`; returns where it settles: the first point (in address
    // order) within its attraction distance, or `target`.
    int moveTo(int target);

private:
    int attractionTowards(Magnetism const& magnetism, int point, int target) const;

    std::map<ZMagnetAbstractPoint*, Magnetism> m_points;
    int m_position;
};
