/*
 * Builds the animations that play a title element's role within its window, from timing.start to
 * timing.end. A table maps role names to factories; a factory takes the item and its timing, may
 * change the item at once (its transform, scale or effect) and returns an animation, or null where
 * the role cannot play. Small helpers measure the window and create single property animations,
 * which several roles put into a sequential group with a pause that fills the window. The roll,
 * the zoom and the closing fade can also be called directly.
 */
#include "Title/RoleAnimations.h"

#include "Title/SceneTiming.h"
#include "Title/VisibleCharUpdater.h"
#include "GraphicsEffectClip.h"
#include "Zanvel/Util/PropertyAnimationControlled.h"
#include "Zanvel/Util/SequentialAnimationControlled.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>

#include <algorithm>

namespace Overlay {

using Zanvel::Util::PropertyAnimationControlled;
using Zanvel::Util::SequentialAnimationControlled;

namespace {

int roleWindowLength(SceneTiming const& timing)
{
    // A window that ends before it starts counts as empty, so callers get no negative length.
    return std::max(0, timing.end - timing.start);
}

PropertyAnimationControlled* roleAnimation(QObject* target, QByteArray const& property, QVariant const& from,
                                           QVariant const& to, int duration, QObject* parent)
{
    auto* animation = new PropertyAnimationControlled(target, property, parent);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(std::max(0, duration));
    return animation;
}

// Where the item's position puts it just outside the scene's low edge (near) and just outside
// its high edge (far) on one axis.
struct RollEnds
{
    double near;
    double far;
};

RollEnds rollEnds(QGraphicsObject const* item, bool vertical)
{
    QRectF const scene = item->scene() ? item->scene()->sceneRect() : QRectF();
    QRectF const bounds = item->sceneBoundingRect();
    QPointF const position = item->scenePos();
    double const p = vertical ? position.y() : position.x();
    double const lo = vertical ? bounds.top() : bounds.left();
    double const hi = vertical ? bounds.bottom() : bounds.right();
    double const sceneLo = vertical ? scene.top() : scene.left();
    double const sceneHi = vertical ? scene.bottom() : scene.right();
    // The distances from the position to the edges of the bounds stay the same as the item moves,
    // so each end puts one edge on the scene's border. With a scene from 0 to 720, the position at
    // 100 and bounds from 90 to 140, near is 0 - (140 - 100) = -40 and far is 720 + (100 - 90) =
    // 730.
    return {sceneLo - (hi - p), sceneHi + (p - lo)};
}

// Keeps the picture where it is while making the position property the scene position.
void normaliseForRoll(QGraphicsObject* item)
{
    QPointF const position = item->scenePos();
    // The scene transform includes the translation, so the scene position is taken off it here and
    // given back by setPos. The position has to be read before this line, which changes it when
    // the old transform moved the item: with pos 10 and a transform that shifts by 30, pos becomes
    // 40 and the shift is gone. This relies on an item without a parent, since setPos takes parent
    // coordinates.
    item->setTransform(item->sceneTransform() * QTransform::fromTranslate(-position.x(), -position.y()));
    item->setPos(position);
}

QAbstractAnimation* creepingAnimation(QGraphicsObject* item, SceneTiming const& timing, bool vertical)
{
    RollEnds const ends = rollEnds(item, vertical);
    normaliseForRoll(item);
    // Runs from the right or bottom edge to the left or top one and takes the whole window; unlike
    // a roll, it ignores the speed.
    return roleAnimation(item, vertical ? "y" : "x", ends.far, ends.near, roleWindowLength(timing), item);
}

RoleFactory rollRole(bool vertical, bool forward)
{
    return [vertical, forward](QGraphicsObject* item, SceneTiming const& timing) -> QAbstractAnimation* {
        return createRollAnimation(item, timing, vertical, forward, 0.0, 0.0, QEasingCurve::Linear);
    };
}

RoleFactory zoomRole(bool zoomOut)
{
    return [zoomOut](QGraphicsObject* item, SceneTiming const& timing) -> QAbstractAnimation* {
        return createZoomAnimation(item, timing, zoomOut);
    };
}

QAbstractAnimation* typewriterRole(QGraphicsObject* item, SceneTiming const& timing)
{
    auto* const text = qobject_cast<QGraphicsTextItem*>(item);
    // A picture has no characters to reveal, so the role yields no animation.
    if (!text)
        return nullptr;
    int const count = text->document()->characterCount();
    auto* const updater = new VisibleCharUpdater(count, text);
    int const length = roleWindowLength(timing);
    auto* const animation = roleAnimation(updater, "currentVisibleChar", 0, count,
                                          scaledLength(length, timing.speed), updater);
    auto* const group = new SequentialAnimationControlled(item);
    group->addAnimation(animation);
    // If the reveal takes 3000 of a 4000 window, the full text rests for 1000. A reveal longer
    // than the window gets no pause and outlasts it.
    group->addPause(std::max(0, length - animation->duration()));
    return group;
}

QAbstractAnimation* fadeInRole(QGraphicsObject* item, SceneTiming const& timing)
{
    int const length = roleWindowLength(timing);
    int const fade = scaledLength(length, timing.speed);
    auto* const group = new SequentialAnimationControlled(item);
    group->addAnimation(roleAnimation(item, "opacity", 0.0, 1.0, fade, item));
    group->addPause(std::max(0, length - fade));
    return group;
}

QAbstractAnimation* fadeOutRole(QGraphicsObject* item, SceneTiming const& timing)
{
    int const length = roleWindowLength(timing);
    int const fade = scaledLength(length, timing.speed);
    auto* const animation = roleAnimation(item, "opacity", 1.0, 0.0, fade, item);
    // With no time left before the fade, it starts at once and may run past the window. Otherwise
    // the pause comes first, so that the fade ends with the window: 1000 of 4000 starts at 3000.
    if (fade >= length)
        return animation;
    auto* const group = new SequentialAnimationControlled(item);
    group->addPause(length - fade);
    group->addAnimation(animation);
    return group;
}

QAbstractAnimation* fadeInOutRole(QGraphicsObject* item, SceneTiming const& timing)
{
    int const length = roleWindowLength(timing);
    int const half = length / 2;
    // Each fade is held to half the window so that both fit. In a window of 5000, a fade of 1000
    // leaves a pause of 3000 between them. A window shorter than 2 has no half, and the role
    // yields null.
    int const fade = std::min(half, scaledLength(half, timing.speed));
    if (fade == 0)
        return nullptr;
    // At a speed below 1 the fades cannot stretch past their half, so the peak is lowered instead:
    // a play speed of 0.5 brings the item to half opacity.
    double const peak = std::min(playSpeed(timing.speed), 1.0);
    auto* const group = new SequentialAnimationControlled(item);
    group->addAnimation(roleAnimation(item, "opacity", 0.0, peak, fade, item));
    if (length - 2 * fade > 0)
        group->addPause(length - 2 * fade);
    group->addAnimation(roleAnimation(item, "opacity", peak, 0.0, fade, item));
    return group;
}

QAbstractAnimation* clippingRole(QGraphicsObject* item, SceneTiming const& timing)
{
    QRectF const bounds = item->boundingRect();
    auto* const effect = new GraphicsEffectClip(bounds, nullptr);
    item->setGraphicsEffect(effect);
    // The clip opens sideways from a line of no width: bounds from 0 to 200 start at x 100 and
    // widen to both sides over the whole window, whatever the speed.
    QRectF const centreLine(bounds.x() + 0.5 * bounds.width(), bounds.y(), 0, bounds.height());
    return roleAnimation(effect, "clipRect", centreLine, bounds, roleWindowLength(timing), effect);
}

} // namespace

// The names are the keys looked up for an item's role, so changing one detaches the titles that
// use it. For rolls, the second flag picks the direction: true moves towards the high edge, that
// is down or right.
std::map<QString, RoleFactory> standardRoleFactories()
{
    return {
        {QStringLiteral("Creeping Line"),
         [](QGraphicsObject* item, SceneTiming const& timing) { return creepingAnimation(item, timing, false); }},
        {QStringLiteral("Scrolling Credits"),
         [](QGraphicsObject* item, SceneTiming const& timing) { return creepingAnimation(item, timing, true); }},
        {QStringLiteral("Roll Up"), rollRole(true, false)},
        {QStringLiteral("Roll Down"), rollRole(true, true)},
        {QStringLiteral("Roll Left"), rollRole(false, false)},
        {QStringLiteral("Roll Right"), rollRole(false, true)},
        {QStringLiteral("Zoom Out"), zoomRole(true)},
        {QStringLiteral("Zoom In"), zoomRole(false)},
        {QStringLiteral("Typewriter"), typewriterRole},
        {QStringLiteral("Fade In"), fadeInRole},
        {QStringLiteral("Fade Out"), fadeOutRole},
        {QStringLiteral("Fade In Out"), fadeInOutRole},
        {QStringLiteral("Clipping"), clippingRole},
    };
}

PropertyAnimationControlled* createRollAnimation(QGraphicsObject* item, SceneTiming const& timing, bool vertical,
                                                 bool forward, double startOffset, double endOffset,
                                                 QEasingCurve::Type easing)
{
    RollEnds const ends = rollEnds(item, vertical);
    normaliseForRoll(item);
    // The offsets are added to the coordinates whatever the direction, so a positive one shifts
    // that end down or right. No pause is added: the animation may be shorter or longer than the
    // window.
    double const from = (forward ? ends.near : ends.far) + startOffset;
    double const to = (forward ? ends.far : ends.near) + endOffset;
    auto* const animation
        = roleAnimation(item, vertical ? "y" : "x", from, to, scaledLength(roleWindowLength(timing), timing.speed), item);
    animation->setEasingCurve(QEasingCurve(easing));
    return animation;
}

// An item without height (an empty picture, a zero scale) has no size to zoom from: it keeps
// scale 1 and only rests.
SequentialAnimationControlled* createZoomAnimation(QGraphicsObject* item, SceneTiming const& timing, bool zoomOut)
{
    double const height = item->sceneBoundingRect().height();
    double const sceneHeight = item->scene() ? item->scene()->sceneRect().height() : 0.0;
    // The divisor is 0.6 of the height: an item 120 high in a scene of 720 gets 720 / 72 = 10,
    // which makes it taller than the scene.
    double const big = height > 0.0 ? sceneHeight / (height + height / -2.5) : 1.0;
    // Sets the scale the zoom ends on, while the animation starts from the other one. The height
    // must be measured before this, as the new scale changes it.
    item->setProperty("scale", zoomOut ? 1.0 : big);
    int const length = roleWindowLength(timing);
    int const zoom = scaledLength(length, timing.speed);
    auto* const group = new SequentialAnimationControlled(item);
    group->addAnimation(roleAnimation(item, "scale", zoomOut ? big : 1.0, zoomOut ? 1.0 : big, zoom, item));
    group->addPause(std::max(0, length - zoom));
    return group;
}

SequentialAnimationControlled* addFadeOutToAnimation(PropertyAnimationControlled* animation, QGraphicsObject* item,
                                                     int total, int fadeLength)
{
    long long const rest = static_cast<long long>(total) - animation->duration();
    // The item rests for at least 1000 before fading, even if that shortens the fade. With total
    // 6000, an animation of 2000 and fadeLength 500, the pause is 3500 and the fade 500. With 1200
    // left after the animation, the pause is 1000 and the fade 200; with 800 left there is no
    // fade, and the group ends 200 after total.
    int const pause = truncatedTime(static_cast<double>(std::max(1000LL, rest - fadeLength)));
    long long const fade = rest - pause;
    auto* const group = new SequentialAnimationControlled(item);
    group->addAnimation(animation);
    group->addPause(pause);
    if (fade > 0)
        group->addAnimation(roleAnimation(item, "opacity", 1.0, 0.0, static_cast<int>(fade), item));
    return group;
}

} // namespace Overlay
