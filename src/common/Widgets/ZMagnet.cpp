/*
 * Remembers the last settled position, from which the next move gets its direction and the side of
 * each point, and so the distance that applies.
 */
#include "Widgets/ZMagnet.h"

#include "Widgets/ZMagnetAbstractPoint.h"

#include <cstdlib>

ZMagnet::ZMagnet(int position)
    : m_position(position)
{
}

void ZMagnet::attachPoint(ZMagnetAbstractPoint* point, Magnetism const& magnetism)
{
    m_points[point] = magnetism;
}

void ZMagnet::detachPoint(ZMagnetAbstractPoint* point)
{
    m_points.erase(point);
}

int ZMagnet::moveTo(int target)
{
    for (auto const& [point, magnetism] : m_points) {
        int const position = point->position();
        // Widened before subtracting, as the difference of two ints can overflow an int.
        long long const distance = std::llabs(static_cast<long long>(position) - target);
        if (distance <= attractionTowards(magnetism, position, target)) {
            m_position = position;
            return position;
        }
    }
    m_position = target;
    return target;
}

int ZMagnet::attractionTowards(Magnetism const& magnetism, int point, int target) const
{
    // From 10 to 18 with a point at 20 and attractFromBelow 3, the distance 2 is within reach and
    // the magnet settles at 20.
    if (target > m_position)
        return m_position < point ? magnetism.attractFromBelow : magnetism.retainUpward;
    if (target < m_position)
        return m_position > point ? magnetism.attractFromAbove : magnetism.retainDownward;
    return 0;
}
