/*
 * Turns title records into graphics items and back, and plays a preset by running the script
 * registered under its id. The script calls back into addTimedItem or createGraphicsItem for its
 * items; addTimedItem creates the item, puts it in the scene, attaches its role animation and
 * limits its visibility to the window. Placements are recorded against a 1280 by 720 frame, so
 * creating an item scales them to the scene and storing it divides that scale out again.
 */
#include "Title/TitleOverlayProvider.h"

#include "Title/Preset.h"
#include "Title/TitleDocument.h"
#include "Title/TitleScripts.h"
#include "TitleItem.h"
#include "TitleSvgItem.h"
#include "TransformFunctions.h"
#include "Zanvel/Util/RelativeTimeMediator.h"
#include "Zanvel/Util/RichText.h"
#include "Zanvel/Util/StringConversion.h"
#include "Zanvel/Util/TimelineAnimationWrapper.h"

#include <QFont>
#include <QGraphicsScene>
#include <QTextCursor>

namespace {

QSizeF const titleReferenceFrame(1280, 720);

// The title's font is not installed here; titles lay out with the nearest installed one.
void substituteTitleFonts()
{
    QFont::insertSubstitution(QStringLiteral("Lucida Grande"), QStringLiteral("DejaVu Sans"));
}

QTransform titlePlacement(Overlay::Item const& item, QSizeF const& size)
{
    // Qt applies the left factor first, so the item's own transform acts in reference coordinates
    // and the rescale follows. In a 1920 by 1080 scene a translation of (100, 50) becomes (150,
    // 75).
    QTransform const own = item.transform.toQTransform();
    return size == titleReferenceFrame ? own : own * RescaleTransform(titleReferenceFrame, size);
}

// An item in no scene keeps the record's transform: there is no scene size to divide out.
void storePlacement(QGraphicsItem const& graphics, Overlay::Item& item)
{
    if (!graphics.scene())
        return;
    QTransform const rescale = RescaleTransform(titleReferenceFrame, graphics.scene()->sceneRect().size());
    // sceneTransform also takes in the item's position, rotation and scale, so an edit made
    // through any of these ends up in the one stored matrix. The inverse stands on the right
    // because the rescale was applied last.
    QTransform const reference = graphics.sceneTransform() * rescale.inverted();
    Types::Transform const stored = Types::Transform::fromQTransform(reference);
    item.transform.m11 = stored.m11;
    item.transform.m12 = stored.m12;
    item.transform.m13 = stored.m13;
    item.transform.m21 = stored.m21;
    item.transform.m22 = stored.m22;
    item.transform.m23 = stored.m23;
    item.transform.m31 = stored.m31;
    item.transform.m32 = stored.m32;
    item.transform.m33 = stored.m33;
}

void storeOutline(QPen const& pen, Overlay::Item& item)
{
    // Only these three fields are written; anything else in the record's outline keeps its value.
    Types::Pen const stored = Types::Pen::fromQPen(pen);
    item.outline.color = stored.color;
    item.outline.width = stored.width;
    item.outline.enabled = stored.enabled;
}

} // namespace

TitleOverlayProvider const& TitleOverlayProvider::instance()
{
    static TitleOverlayProvider const provider;
    return provider;
}

// titleScripts receives *this before m_roles is built. That works because it only keeps the
// reference in its closures and calls nothing on the provider.
TitleOverlayProvider::TitleOverlayProvider()
    : m_scripts(titleScripts(*this))
    , m_roles(Overlay::standardRoleFactories())
{
    // Done here so that the substitution is in place before the provider lays out its first title.
    substituteTitleFonts();
}

QStringList TitleOverlayProvider::scripts() const
{
    QStringList ids;
    for (auto const& entry : m_scripts)
        ids << entry.first;
    return ids;
}

QStringList TitleOverlayProvider::availableScriptRoles(QString const& id) const
{
    // An unknown id gives the same empty list as a script without roles.
    auto const found = m_scripts.find(id);
    return found == m_scripts.end() ? QStringList() : found->second.roles;
}

QStringList TitleOverlayProvider::standardRoles() const
{
    QStringList names;
    for (auto const& entry : m_roles)
        names << entry.first;
    return names;
}

TitleItem* TitleOverlayProvider::createEditItem(Overlay::Item const& item, QSizeF const& size) const
{
    // The markup is set before the item lays the document out.
    auto* const document = new Overlay::TitleDocument(nullptr);
    document->setTitleHtml(Zanvel::Util::fromUtf8(item.text));
    auto* const graphics = new TitleItem(size, document, nullptr);
    // The document was made without a parent because the item needs it in its constructor; from
    // here on it is deleted with the item.
    document->setParent(graphics);
    // The default font is taken from the formats the markup produced, so this must follow
    // setTitleHtml.
    document->setDefaultFont(Zanvel::Util::ExtractDefaultFormat(*document).font());
    document->setTextWidth(item.textWidth);
    Zanvel::Util::SyncFormats(document);
    graphics->setArcRadius(item.arcRadius);
    QPen const outline = item.outline.toQPen();
    // The outline goes into the block's character format too, since an empty paragraph has no
    // characters to carry it and text typed there starts from that format.
    Zanvel::Util::EditAll(document, [outline](QTextCursor& cursor) {
        QTextCharFormat format = cursor.charFormat();
        format.setProperty(QTextFormat::TextOutline, outline);
        cursor.mergeCharFormat(format);
        QTextCharFormat blockFormat = cursor.blockCharFormat();
        blockFormat.setProperty(QTextFormat::TextOutline, outline);
        cursor.mergeBlockCharFormat(blockFormat);
    });
    // Connected after the edits above, so they do not trigger it. With the document as context,
    // the connection ends with the document.
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [document](int, int, int) { Zanvel::Util::SyncFormats(document); });
    // The pivot for the item's rotation and scale properties; setTransform below does not depend
    // on it. The centre is read once the text width, arc and outline are set, as these can change
    // the bounds.
    graphics->setTransformOriginPoint(graphics->boundingRect().center());
    graphics->setTransform(titlePlacement(item, size));
    return graphics;
}

TitleSvgItem* TitleOverlayProvider::createEditItemSvg(Overlay::Item const& item, QSizeF const& size,
                                                      int duration) const
{
    auto* const graphics = new TitleSvgItem(Zanvel::Util::fromUtf8(item.text));
    graphics->setTransformOriginPoint(graphics->boundingRect().center());
    graphics->setLineParams(item.outline.toQPen());
    // setFlags replaces the whole set, so this is the only flag left on.
    graphics->setFlags(QGraphicsItem::ItemClipsToShape);
    graphics->setCacheMode(QGraphicsItem::NoCache);
    graphics->setZValue(0);
    graphics->setDuration(duration);
    graphics->setTransform(titlePlacement(item, size));
    return graphics;
}

void TitleOverlayProvider::storeItem(TitleItem const* graphics, Overlay::Item& item) const
{
    if (!graphics || !graphics->document())
        return;
    QTextDocument& document = *graphics->document();
    item.text = Zanvel::Util::toUtf8(document.toHtml());
    // A record holds one outline for the whole text, which matches createEditItem applying one pen
    // to all of it.
    storeOutline(Zanvel::Util::ExtractDefaultFormat(document).textOutline(), item);
    item.textWidth = graphics->textWidth();
    storePlacement(*graphics, item);
}

void TitleOverlayProvider::storeItem(TitleSvgItem const* graphics, Overlay::Item& item) const
{
    if (!graphics)
        return;
    item.text = Zanvel::Util::toUtf8(graphics->toSvgText());
    storeOutline(graphics->lineParams(), item);
    storePlacement(*graphics, item);
}

void TitleOverlayProvider::createOverlayPreset(Overlay::Preset const& preset, int from, int to,
                                               QTimeLine const* timeLine, QGraphicsScene* scene) const
{
    // An unknown id falls back to "Empty", which titleScripts must therefore keep registering:
    // `found` is used below without another check.
    auto found = m_scripts.find(Zanvel::Util::fromUtf8(preset.scriptId));
    if (found == m_scripts.end())
        found = m_scripts.find(QStringLiteral("Empty"));
    // The speed is normalised here, so the playSpeed calls further down return it unchanged.
    SceneTiming const timing{from, to, Overlay::playSpeed(preset.scriptSpeed), timeLine};
    found->second.script(preset, timing, scene);
}

QGraphicsObject* TitleOverlayProvider::createGraphicsItem(Overlay::Item const& item, QSizeF size,
                                                          SceneTiming const& timing) const
{
    if (item.type == Overlay::Item::TextType)
        return createEditItem(item, size);
    if (item.type != Overlay::Item::SvgType)
        return nullptr;
    // The duration is the window's length, not its end: a window from 2000 to 7000 ms gives 5000.
    TitleSvgItem* const svg = createEditItemSvg(item, size, timing.end - timing.start);
    svg->setAnimationSpeed(Overlay::playSpeed(timing.speed));
    auto* const mediator = new Zanvel::Util::RelativeTimeMediator(timing.timeLine, svg);
    QObject::connect(mediator, &Zanvel::Util::RelativeTimeMediator::timeChanged, svg, &TitleSvgItem::setCurrentTime);
    // The range is set after connecting, so that a timeChanged raised by this call would reach the
    // item.
    mediator->setRelativeRange(timing.start, timing.end);
    return svg;
}

QGraphicsObject* TitleOverlayProvider::addTimedItem(Overlay::Item const& item, SceneTiming const& timing,
                                                    QGraphicsScene* scene) const
{
    QGraphicsObject* const graphics = createGraphicsItem(item, scene->sceneRect().size(), timing);
    if (!graphics)
        return nullptr;
    // The scene takes ownership. The item must be in it before its role is created, because rolls
    // and zooms are measured against the scene.
    scene->addItem(graphics);
    createStandardRole(graphics, item, timing);
    showWithinWindow(graphics, timing.timeLine, timing.start, timing.end);
    return graphics;
}

Zanvel::Util::TimelineAnimationWrapper* TitleOverlayProvider::createStandardRole(QGraphicsObject* graphics,
                                                                                 Overlay::Item const& item,
                                                                                 SceneTiming const& timing) const
{
    auto const found = m_roles.find(Zanvel::Util::fromUtf8(item.scriptRole));
    if (found == m_roles.end())
        return nullptr;
    // The factory may refuse the item, which then stays without a role animation, just as with an
    // unknown role name.
    QAbstractAnimation* const animation = found->second(graphics, timing);
    if (!animation)
        return nullptr;
    auto* const mediator = new Zanvel::Util::RelativeTimeMediator(timing.timeLine, graphics);
    // The animation is never started; the wrapper sets its time from the mediator, so it follows
    // the time line and not the clock.
    auto* const wrapper = new Zanvel::Util::TimelineAnimationWrapper(animation, graphics);
    QObject::connect(mediator, &Zanvel::Util::RelativeTimeMediator::timeChanged, wrapper,
                     &Zanvel::Util::TimelineAnimationWrapper::setCurrentTime);
    mediator->setRelativeRange(timing.start, timing.end);
    return wrapper;
}
