/*
 * Walks two clip-ordered maps in step, advancing the side with the smaller key, or both when the
 * keys match.
 */
#include "Timeline/ClipDifference.h"

namespace Timeline {

ClipDifference ClipDifference::between(Object::Clips const& old, Object::Clips const& now)
{
    ClipDifference difference;
    auto const less = now.key_comp();
    auto before = old.begin();
    auto after = now.begin();
    while (before != old.end() || after != now.end())
    {
        // The end checks come first so that no end iterator is read. With old {A, B} and now {B,
        // C} in rising order, A lands in left, B advances both sides and C lands in arrived.
        if (after == now.end() || (before != old.end() && less(before->first, after->first)))
        {
            if (before->first != nullptr)
                difference.left.push_back(before->first);
            else
                difference.tracksKept = false;
            ++before;
        }
        else if (before == old.end() || less(after->first, before->first))
        {
            if (after->first != nullptr)
                difference.arrived.push_back(after->first);
            else
                difference.tracksKept = false;
            ++after;
        }
        else
        {
            if (before->second.track != after->second.track)
                difference.tracksKept = false;
            ++before;
            ++after;
        }
    }
    return difference;
}

} // namespace Timeline
