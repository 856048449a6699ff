#include "Composition/PreviewAdder.h"

namespace Composition {

PreviewAdder::PreviewAdder(Range const* range, Types::Image const* image)
    : Message::Details::Agent("PreviewAdder")
{
    // Each chain commits when it ends, so the two edits are announced one after the other.
    addConnection(range, image);
    removeConnection(range, image);
}

} // namespace Composition
