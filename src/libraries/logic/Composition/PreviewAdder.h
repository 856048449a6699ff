#pragma once

#include "Composition/Range.h"

#include "Composition/RangeLinks.h"
#include "Connection/View.h"

#include "Types/Image.h"

namespace Composition {

// Announces a new preview image of a range: the connection range -> image is added and, at
// once, removed again. Observers of range images take their copy when it is added; the image
// stays with whoever made it.
class PreviewAdder : public Connection::View<Range, Types::Image>
{
public:
    PreviewAdder(Range const* range, Types::Image const* image);
};

} // namespace Composition
