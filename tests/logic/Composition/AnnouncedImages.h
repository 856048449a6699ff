#pragma once

#include "Connection/View.h"
#include "Types/Image.h"

#include <set>

namespace Composition {
class Object;
class Range;
} // namespace Composition

// The ranges of a composition, its own whole range aside, that have been given their preview
// images.
class AnnouncedImages : public Connection::View<Composition::Range, Types::Image>
{
public:
    explicit AnnouncedImages(Composition::Object const* composition);

    std::set<Composition::Range const*> ranges;

protected:
    void connectionAdded(Composition::Range const* range, Types::Image const* image) override;
};
