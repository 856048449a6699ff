#pragma once

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Connection/View.h"
#include "Types/Image.h"

#include <set>

// The ranges of a composition, its own whole range aside, that have been given their preview
// images.
class AnnouncedImages : public Connection::View<Composition::Range, Types::Image>
{
public:
    explicit AnnouncedImages(Composition::Object const* composition)
        : Message::Details::Agent("AnnouncedImages")
    {
        for (Composition::Range const* range : composition->ranges)
        {
            if (range != composition->range)
                addSource(range);
        }
    }

    std::set<Composition::Range const*> ranges;

protected:
    void connectionAdded(Composition::Range const* range, Types::Image const* image) override
    {
        if (image != nullptr)
            ranges.insert(range);
    }
};
