/*
 * Builds the catalogue of title scripts. Apart from one that shows nothing, a script walks the
 * preset's items, works out their time windows and passes them either to addTimedItem, which also
 * plays their roles, or to local code that animates a clip or a roll instead. Titles of one family
 * share a script maker and differ by a row of a constant table, which the closure copies. Table
 * delays are in ms at speed 1 and are divided by the play speed when the script runs. Animations
 * are not started here: they take their time from the scene's time line.
 */
#include "Title/TitleScripts.h"

#include "Title/Item.h"
#include "Title/Preset.h"
#include "GraphicsEffectClip.h"
#include "GraphicsEffectClipPathRotated.h"
#include "Zanvel/Util/PropertyAnimationControlled.h"
#include "Zanvel/Util/PropertyTimeSwitcher.h"
#include "Zanvel/Util/RelativeTimeMediator.h"
#include "Zanvel/Util/SequentialAnimationControlled.h"
#include "Zanvel/Util/TimelineAnimationWrapper.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <vector>

using Overlay::Item;
using Overlay::Preset;
using Overlay::SceneTiming;
using Zanvel::Util::PropertyAnimationControlled;

// Time 0 of the animation is `from` on the time line, so its duration must be counted from there.
// The mediator and the wrapper are children of the item and go with it.
void driveWithinWindow(QGraphicsObject* graphics, QAbstractAnimation* animation, QTimeLine const* timeLine,
                       int from, int to)
{
    auto* const mediator = new Zanvel::Util::RelativeTimeMediator(timeLine, graphics);
    auto* const wrapper = new Zanvel::Util::TimelineAnimationWrapper(animation, graphics);
    QObject::connect(mediator, &Zanvel::Util::RelativeTimeMediator::timeChanged, wrapper,
                     &Zanvel::Util::TimelineAnimationWrapper::setCurrentTime);
    mediator->setRelativeRange(from, to);
}

void showWithinWindow(QGraphicsObject* graphics, QTimeLine const* timeLine, int from, int to)
{
    auto* const switcher = new Zanvel::Util::PropertyTimeSwitcher("visible", false, graphics);
    // The range is set before the time line is followed, so the first update already tests the
    // right window.
    switcher->setRange(from, to, true);
    switcher->followTimeLine(timeLine);
}

namespace {

using Script = TitleOverlayProvider::Script;

double titleSpeedOf(SceneTiming const& timing)
{
    return Overlay::playSpeed(timing.speed);
}

// start + delay / s, toward zero.
int delayedBy(int time, double delay, SceneTiming const& timing)
{
    // At speed 2 a delay of 1500 ms after 1000 gives 1750. A negative delay moves the time
    // earlier, which labelScript uses to cut the end of a window.
    return Overlay::truncatedTime(time + delay / titleSpeedOf(timing));
}

Script emptyScript(TitleOverlayProvider const& provider)
{
    // The closure holds the provider by reference; it is stored in that same provider's catalogue
    // and so does not outlive it.
    return [&provider](Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene) {
        for (Item const& item : preset.items)
            provider.addTimedItem(item, timing, scene);
    };
}

Script oneByOneScript(TitleOverlayProvider const& provider)
{
    return [&provider](Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene) {
        int const half = (timing.end - timing.start) / 2;
        // Each item starts one step later and ends one step earlier than the one before. With four
        // items from 0 to 10000 ms at speed 1, the step is 5000 / 5 = 1000 and the windows are 0
        // to 10000, 1000 to 9000, 2000 to 8000 and 3000 to 7000. The + 1 also keeps the divisor
        // above zero for an empty preset.
        double const step = half / (titleSpeedOf(timing) * (static_cast<double>(preset.items.size()) + 1));
        SceneTiming window = timing;
        for (Item const& item : preset.items) {
            provider.addTimedItem(item, window, scene);
            window.start = Overlay::truncatedTime(window.start + step);
            window.end = Overlay::truncatedTime(window.end - step);
        }
    };
}

// When the items of a label title show, as delays in ms at speed 1.
struct LabelTiming
{
    char const* id;
    // For the first SVG item in the preset's order; the others use laterSvgDelay.
    double firstSvgDelay;
    double laterSvgDelay;
    // The k-th text item (from 0) starts textDelay + k * textDelayStep after the title.
    double textDelay;
    // In "Line", with 1500 for both values, the text items start 1500, 3000 and 4500 ms after the
    // title, and so on.
    double textDelayStep;
    // Text items end this much before the title.
    double textEndCut;
};

// The columns follow the field order of LabelTiming. "Frame", for instance, shows its text from
// 1500 ms after the title's start until 1500 ms before its end.
std::array<LabelTiming, 9> const titleLabelTimings = {{
    {"Frame", 0, 0, 1500, 0, 1500},
    {"Line", 0, 0, 1500, 1500, 0},
    {"TvExperts", 0, 0, 0, 0, 0},
    {"RibbonTheEnd", 0, 0, 1000, 0, 0},
    {"RibbonAndStars", 0, 0, 2000, 0, 0},
    {"SimpleStars", 1500, 1500, 0, 0, 0},
    {"LabelGeometric", 0, 0, 4000, 0, 0},
    {"DiamondLabel", 0, 0, 2100, 2300, 0},
    {"SunLabel", 3500, 0, 4500, 0, 0},
}};

// Text items play their roles three times as fast as the title.
Script labelScript(TitleOverlayProvider const& provider, LabelTiming const& label)
{
    return [&provider, label](Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene) {
        int svgCount = 0;
        int textCount = 0;
        for (Item const& item : preset.items) {
            SceneTiming window = timing;
            if (item.type == Item::SvgType) {
                // The delay moves only the start; the picture still ends with the title. In
                // "SunLabel" the first picture waits 3500 ms and the others start at once.
                double const delay = svgCount++ == 0 ? label.firstSvgDelay : label.laterSvgDelay;
                window.start = delayedBy(timing.start, delay, timing);
            } else if (item.type == Item::TextType) {
                window.start = delayedBy(timing.start, label.textDelay + textCount++ * label.textDelayStep, timing);
                window.end = delayedBy(timing.end, -label.textEndCut, timing);
                // Set after the window has been worked out from the title's own speed, so the
                // factor changes how fast the role plays and not when the item shows.
                window.speed = 3 * titleSpeedOf(timing);
            } else {
                // Other types are left out and advance neither count.
                continue;
            }
            provider.addTimedItem(item, window, scene);
        }
    };
}

QSizeF titleSceneSize(QGraphicsScene const* scene)
{
    return scene->sceneRect().size();
}

// A clip effect on a text item and the values its property runs through while it reveals the text.
struct Reveal
{
    // Made without a parent; setGraphicsEffect in revealText hands it to the graphics item.
    QGraphicsEffect* effect;
    // The name of a Qt property of `effect`, through which the animation sets its values.
    QByteArray property;
    QVariant from;
    QVariant to;
};

using MakeReveal = std::function<Reveal(QGraphicsObject* graphics)>;

// A clip that opens from `fraction` of the item's width (0 the left edge, 0.5 the centre line).
MakeReveal openingClip(double fraction)
{
    return [fraction](QGraphicsObject* graphics) {
        QRectF const bounds = graphics->boundingRect();
        // The closed clip has full height and no width. For an item from x = 0 to 400 and a
        // fraction of 0.5 it starts at x = 200 and widens to both sides, spanning 100 to 300 half
        // way through.
        QRectF const closed(bounds.x() + fraction * bounds.width(), bounds.y(), 0, bounds.height());
        return Reveal{new GraphicsEffectClip(bounds, nullptr), "clipRect", closed, bounds};
    };
}

QPainterPath ribbonPath()
{
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(-700, 110), QPointF(-50, -160), QPointF(100, 350), QPointF(-650, 730)}));
    // addPolygon leaves the outline open; this joins the last point to the first.
    path.closeSubpath();
    return path;
}

// Sweeps the text open with the ribbon, in the ribbon picture's coordinates; created at its end state.
MakeReveal ribbonSweep(QGraphicsObject const* ribbon)
{
    return [ribbon](QGraphicsObject* graphics) {
        // Maps ribbon coordinates to those of the text, so both items must already be placed in
        // the scene. The mapping is taken once and does not follow later moves. Without a ribbon
        // the path is read in the text's own coordinates.
        QTransform const toText = ribbon ? ribbon->itemTransform(graphics) : QTransform();
        auto* const effect = new GraphicsEffectClipPathRotated(40.0, ribbonPath(), QPointF(275, 930), toText, nullptr);
        return Reveal{effect, "angle", 0.0, 40.0};
    };
}

// Reveals a text item over [a, b], holds it and fades it out with the window; its role is not played.
void revealText(TitleOverlayProvider const& provider, Item const& item, SceneTiming const& timing, int a, int b,
                QGraphicsScene* scene, MakeReveal const& makeReveal)
{
    SceneTiming window = timing;
    window.start = a;
    window.end = b;
    QGraphicsObject* const graphics = provider.createGraphicsItem(item, titleSceneSize(scene), window);
    if (!graphics)
        return;
    // Must come before makeReveal, since the ribbon sweep maps between two items of the scene.
    scene->addItem(graphics);
    Reveal const reveal = makeReveal(graphics);
    // The item takes ownership of the effect, which in turn is the parent of the animation that
    // drives it.
    graphics->setGraphicsEffect(reveal.effect);
    auto* const animation = new PropertyAnimationControlled(reveal.effect, reveal.property, reveal.effect);
    animation->setStartValue(reveal.from);
    animation->setEndValue(reveal.to);
    // Held at zero because Qt does not accept a negative duration.
    animation->setDuration(std::max(0, b - a));
    QAbstractAnimation* driven = animation;
    // The fade is added only if the reveal ends before the title does; otherwise the text just
    // disappears at the window's end. Times count from `a`: "HeartLabel" at speed 1 in a title
    // from 0 to 10000 ms reveals from 4250 to 5400, so the total is 5750, made up of 1150 of
    // reveal, 3600 of rest and 1000 of fade.
    if (b < timing.end)
        driven = Overlay::addFadeOutToAnimation(animation, graphics, timing.end - a,
                                                Overlay::scaledLength(1000, timing.speed));
    driveWithinWindow(graphics, driven, timing.timeLine, a, timing.end);
    showWithinWindow(graphics, timing.timeLine, a, timing.end);
}

Script modernRibbonScript(TitleOverlayProvider const& provider)
{
    return [&provider](Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene) {
        // Holds the latest picture seen so far, so the preset must list the ribbon before the
        // first text item for the sweep to find it.
        QGraphicsObject* ribbon = nullptr;
        int revealed = 0;
        for (Item const& item : preset.items) {
            if (item.type == Item::SvgType) {
                ribbon = provider.addTimedItem(item, timing, scene);
                continue;
            }
            if (item.type != Item::TextType)
                continue;
            // The first text opens with the title and the later ones all wait for it to finish: at
            // speed 1 in a title from 0, the first is revealed from 0 to 2000 ms and any other
            // from 2000 to 4000.
            double const lead = revealed == 0 ? 0.0 : 2000 / titleSpeedOf(timing);
            // A text that could only start at or after the title's end is left out.
            if (!(timing.end - timing.start > lead))
                continue;
            int const a = Overlay::truncatedTime(timing.start + lead);
            int const b = Overlay::truncatedTime(a + 2000 / titleSpeedOf(timing));
            revealText(provider, item, timing, a, b, scene, revealed == 0 ? ribbonSweep(ribbon) : openingClip(0.0));
            ++revealed;
        }
    };
}

// Pictures play over the title; text opens through a clip after a delay.
struct ClipRevealTiming
{
    char const* id;
    double delay;
    double length;
    double openFrom;
};

// The last column is the fraction given to openingClip: "HeartLabel" opens from the middle,
// "DoodleFriendship" from the left edge.
std::array<ClipRevealTiming, 2> const titleClipReveals = {{
    {"HeartLabel", 4250, 1150, 0.5},
    {"DoodleFriendship", 900, 3100, 0.0},
}};

Script clipRevealScript(TitleOverlayProvider const& provider, ClipRevealTiming const& reveal)
{
    return [&provider, reveal](Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene) {
        for (Item const& item : preset.items) {
            if (item.type == Item::SvgType) {
                provider.addTimedItem(item, timing, scene);
            } else if (item.type == Item::TextType && timing.end - timing.start > reveal.delay / titleSpeedOf(timing)) {
                // Reached only if the window is longer than the delay; otherwise the text is left
                // out while the pictures still play. "DoodleFriendship" in a title from 0 reveals
                // its text from 900 to 4000 ms at speed 1 and from 450 to 2000 at speed 2.
                int const a = delayedBy(timing.start, reveal.delay, timing);
                int const b = delayedBy(a, reveal.length, timing);
                revealText(provider, item, timing, a, b, scene, openingClip(reveal.openFrom));
            }
        }
    };
}

// How one of the two text items of a motion title rolls; offsets come from the items' rectangles.
struct MotionLeg
{
    bool vertical;
    bool forward;
    // Called with the bounds in leg order, after any sorting, and the scene's rectangle. Lambdas
    // used here must capture nothing, or they would not convert to a plain function pointer.
    double (*startOffset)(std::array<QRectF, 2> const& bounds, QRectF const& frame);
    double (*endOffset)(std::array<QRectF, 2> const& bounds, QRectF const& frame);
};

struct MotionTiming
{
    char const* id;
    // The upper item goes first.
    bool sortByHeight;
    QEasingCurve::Type easing;
    // Leg k moves text item k, counted after any sorting.
    std::array<MotionLeg, 2> legs;
};

double noMotionOffset(std::array<QRectF, 2> const&, QRectF const&)
{
    return 0.0;
}

// In "Credits" both items roll up the same distance and so stay stacked: with heights 100 and 60
// in a scene 720 high, the upper goes from 720 to -160 and the lower from 820 to -60, 880 each. In
// "Overlap" they come from opposite sides and stop at the centre line: with widths 300 and 200 in
// a scene 1280 wide, the left edges go from -300 to 340 and from 1280 to 640. "Drifting" uses the
// plain edge-to-edge path in opposite directions.
std::array<MotionTiming, 3> const titleMotions = {{
    {"Credits", true, QEasingCurve::Linear,
     {{{true, false, noMotionOffset, [](std::array<QRectF, 2> const& r, QRectF const&) { return -r[1].height(); }},
       {true, false, [](std::array<QRectF, 2> const& r, QRectF const&) { return r[0].height(); }, noMotionOffset}}}},
    {"Overlap", false, QEasingCurve::Linear,
     {{{false, true, noMotionOffset,
        [](std::array<QRectF, 2> const& r, QRectF const& f) { return -(f.width() / 2 + r[0].width()); }},
       {false, false, noMotionOffset,
        [](std::array<QRectF, 2> const& r, QRectF const& f) { return f.width() / 2 + r[1].width(); }}}}},
    {"Drifting", false, QEasingCurve::OutInCubic,
     {{{false, true, noMotionOffset, noMotionOffset}, {false, false, noMotionOffset, noMotionOffset}}}},
}};

Script motionScript(TitleOverlayProvider const& provider, MotionTiming const& motion)
{
    return [&provider, motion](Preset const& preset, SceneTiming const& timing, QGraphicsScene* scene) {
        std::vector<QGraphicsObject*> items;
        std::array<QRectF, 2> bounds;
        for (Item const& item : preset.items) {
            if (item.type != Item::TextType)
                continue;
            // createGraphicsItem is used and not addTimedItem, because the roll below takes the
            // place of the item's role.
            QGraphicsObject* const graphics = provider.createGraphicsItem(item, titleSceneSize(scene), timing);
            if (!graphics)
                continue;
            scene->addItem(graphics);
            // Measured at the item's placed position, before any animation moves it. The index
            // stays below 2 because the loop ends at the second item.
            bounds[items.size()] = graphics->sceneBoundingRect();
            items.push_back(graphics);
            showWithinWindow(graphics, timing.timeLine, timing.start, timing.end);
            if (items.size() == 2)
                break;
        }
        // A single text item is already in the scene with its window set, so it shows at its place
        // without moving.
        if (items.size() < 2)
            return;
        if (motion.sortByHeight && bounds[0].top() > bounds[1].top()) {
            std::swap(items[0], items[1]);
            // The bounds are swapped along with the items, as the offset functions pick rectangles
            // by leg.
            std::swap(bounds[0], bounds[1]);
        }
        for (std::size_t k = 0; k < 2; ++k) {
            MotionLeg const& leg = motion.legs[k];
            auto* const animation = Overlay::createRollAnimation(
                items[k], timing, leg.vertical, leg.forward, leg.startOffset(bounds, scene->sceneRect()),
                leg.endOffset(bounds, scene->sceneRect()), motion.easing);
            driveWithinWindow(items[k], animation, timing.timeLine, timing.start, timing.end);
        }
    };
}

Script noTitleScript()
{
    // Adds nothing to the scene, though the id is still listed and offers its roles.
    return [](Preset const&, SceneTiming const&, QGraphicsScene*) {};
}

} // namespace

// Runs inside the provider's constructor, so the provider may only be captured here and not
// called.
std::map<QString, TitleOverlayProvider::ScriptDescription> titleScripts(TitleOverlayProvider const& provider)
{
    std::map<QString, TitleOverlayProvider::ScriptDescription> scripts = {
        {QStringLiteral("Empty"), {emptyScript(provider), {}}},
        {QStringLiteral("OneByOne"), {oneByOneScript(provider), {}}},
        {QStringLiteral("Something scrolling"),
         {noTitleScript(), {QStringLiteral("Background"), QStringLiteral("MainTitle")}}},
        {QStringLiteral("ModernRibbon"), {modernRibbonScript(provider), {}}},
    };
    // emplace keeps an entry that already exists, so a table id equal to an earlier one would have
    // no effect.
    for (LabelTiming const& label : titleLabelTimings)
        scripts.emplace(QString::fromLatin1(label.id), TitleOverlayProvider::ScriptDescription{labelScript(provider, label), {}});
    for (ClipRevealTiming const& reveal : titleClipReveals)
        scripts.emplace(QString::fromLatin1(reveal.id), TitleOverlayProvider::ScriptDescription{clipRevealScript(provider, reveal), {}});
    for (MotionTiming const& motion : titleMotions)
        scripts.emplace(QString::fromLatin1(motion.id), TitleOverlayProvider::ScriptDescription{motionScript(provider, motion), {}});
    return scripts;
}
