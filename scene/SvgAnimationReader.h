#pragma once

#include <boost/shared_ptr.hpp>

class AnimatableAttribute;
class QDomElement;
class QDomNode;

// Turns one SVG animation element ('animate', 'animateColor', 'animateTransform') into the
// attribute it animates on its parent element, with its values parsed and its timing set.
class SvgAnimationReader
{
public:
    // Null for an element that names no attribute.
    static boost::shared_ptr<AnimatableAttribute> read(QDomElement const& animation, QDomNode const& root);
};
