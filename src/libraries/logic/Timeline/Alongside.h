#pragma once

#include <iterator>

namespace Timeline {

// Walks the entries of the map `walked` in order and gives each the value that the map `other`
// holds under the same key, or null, in one pass over both: both are ordered by the same
// comparison, as the clip maps of two contents are. An edit compares every clip of the new
// content with the old one this way in linear time rather than looking each clip up.
template <class Walked, class Other, class Visit>
void forEachAlongside(Walked& walked, Other const& other, Visit visit)
{
    auto const less = walked.key_comp();
    auto counterpart = std::begin(other);
    auto const end = std::end(other);
    for (auto& entry : walked)
    {
        while (counterpart != end && less(counterpart->first, entry.first))
            ++counterpart;
        bool const found = counterpart != end && !less(entry.first, counterpart->first);
        visit(entry, found ? &counterpart->second : nullptr);
    }
}

} // namespace Timeline
