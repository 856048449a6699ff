#pragma once

namespace Transition {

// The selection of stock transitions that the slideshow builder places between slides.
enum TransitionsPack : int
{
    NoTransitions = 0,
    Crossfades = 1,
    Random = 2,
    Simple = 3,
    Geometric = 4,
    Artistic = 5,
};

} // namespace Transition
