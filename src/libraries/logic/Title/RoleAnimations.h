#pragma once

#include <QEasingCurve>
#include <QString>

#include <functional>
#include <map>

class QAbstractAnimation;
class QGraphicsObject;

namespace Zanvel {
namespace Util {
class PropertyAnimationControlled;
class SequentialAnimationControlled;
} // namespace Util
} // namespace Zanvel

namespace Overlay {

struct SceneTiming;

// Builds the animation of one item over its window (times from the window's start), parented
// to the item, never started; null when the role does not apply to the item.
using RoleFactory = std::function<QAbstractAnimation*(QGraphicsObject* item, SceneTiming const& timing)>;

// The standard roles by name.
std::map<QString, RoleFactory> standardRoleFactories();

// Moves the item along one axis from just outside one edge of the scene to just outside the
// opposite one (down or right when forward) over the window's length at the timing's speed.
Zanvel::Util::PropertyAnimationControlled* createRollAnimation(QGraphicsObject* item, SceneTiming const& timing,
                                                               bool vertical, bool forward, double startOffset,
                                                               double endOffset, QEasingCurve::Type easing);

// Scales the item between 1 and five thirds of the scene's height, then rests to the window's end.
Zanvel::Util::SequentialAnimationControlled* createZoomAnimation(QGraphicsObject* item, SceneTiming const& timing,
                                                                 bool zoomOut);

// Plays `animation`, rests at least 1000 ms, and fades the item out so that the whole ends at
// `total` ms with a fade of `fadeLength` ms where there is room for it.
Zanvel::Util::SequentialAnimationControlled* addFadeOutToAnimation(Zanvel::Util::PropertyAnimationControlled* animation,
                                                                   QGraphicsObject* item, int total, int fadeLength);

} // namespace Overlay
