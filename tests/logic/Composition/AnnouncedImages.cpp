/*
 * Registers each range of a composition except its main one as a source, and collects those that
 * get an image; connections with a null image are ignored.
 */
#include "AnnouncedImages.h"

#include "Composition/Object.h"
#include "Composition/Range.h"

AnnouncedImages::AnnouncedImages(Composition::Object const* composition)
    : Message::Details::Agent("AnnouncedImages")
{
    for (Composition::Range const* range : composition->ranges)
    {
        if (range != composition->range)
            addSource(range);
    }
}

void AnnouncedImages::connectionAdded(Composition::Range const* range, Types::Image const* image)
{
    if (image != nullptr)
        ranges.insert(range);
}
