/*
 * Announces the catalogue to the transition collection and answers pack requests from a table of
 * tags. The single instance subscribes when it is built, but the table is filled at the end of
 * registerTransitions, so a request before that gets an empty list. Published items point to
 * pictures held in the registrator's own map, which therefore has to outlive their use.
 */
#include "Transition/Registrator.h"

#include "Transition/Catalogue.h"
#include "Transition/Categories.h"
#include "Transition/Presets.h"

#include <QPixmap>
#include <QString>

namespace Transition {
namespace {

    using RegisterItem = EditorCollection::RegisterItemRequest<Transition::Object>;
    using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Transition::Object>;

} // namespace

Registrator* Registrator::instance()
{
    static Registrator registrator;
    return &registrator;
}

Registrator::Registrator()
    : Message::Details::Agent("TransitionRegistrator")
{
    // The null matches the null target that TransitionsPackRequester puts on its requests.
    subscribe(nullptr);
}

void Registrator::registerTransitions()
{
    RegisterCategories categories;
    categories.target = nullptr;
    categories.categories = {ALL, ARTISTIC, FADE, CROSSBLUR, CIRCLE, BLOCKS, GEOMETRIC, RIPPLE, WARP, WIPE, ZOOM};
    // The categories go out before the items that refer to them.
    publish(categories);
    for (CatalogueEntry const& entry : catalogue()) {
        RegisterItem item;
        item.target = entry.preset.get();
        item.image = loadPreview(entry.preset->tag);
        item.categories = {ALL, *entry.category};
        item.status = RegisterItem::READY;
        publish(item);
    }
    fillPacks();
}

void Registrator::notify(Details::TransitionsPackRequest const& request)
{
    // The request is const, but its list is mutable so that it can carry the answer back. value()
    // yields an empty list for a pack without an entry, here NoTransitions and Random, and adds
    // nothing to the table.
    request.transitions = packs.value(request.pack);
}

Types::Image const* Registrator::loadPreview(std::string const& tag)
{
    QString const path = QStringLiteral(":/transitions/") + QString::fromStdString(tag);
    // Returns the address of the picture inside the map. QMap keeps each value in its own node, so
    // later insertions do not move it; inserting the same tag again would replace the picture at
    // that address.
    return &*previews.insert(tag, Types::Image(QPixmap(path)));
}

void Registrator::fillPacks()
{
    // Assignment replaces a pack's earlier list, so filling again does not double the tags.
    packs[Crossfades] = {Preset::Crossfade};
    packs[Simple] = {Preset::Crossfade, Preset::PushRight, Preset::PushLeft, Preset::PushDown, Preset::PushUp,
        Preset::DirectCrossFadeUp, Preset::DirectCrossFadeRightUp, Preset::DirectCrossFadeRight,
        Preset::DirectCrossFadeDown, Preset::DirectCrossFadeLeft, Preset::DirectCrossFadeLeftUp};
    packs[Geometric] = {Preset::CircleOut, Preset::CircleIn, Preset::BarnDoorCorners, Preset::BarnDoorHorisontal,
        Preset::BarnDoorVertical, Preset::BlindsDown, Preset::SlideRight, Preset::SlideDown, Preset::SlideRightDown,
        Preset::Cross1, Preset::Cross2, Preset::Cube};
    packs[Artistic]
        = {Preset::WaterbrushRough, Preset::WaterbrushSmooth, Preset::PageturnRightUp, Preset::PageturnLeftUp,
            Preset::Pageturn2RightUp, Preset::Pageturn2LeftUp, Preset::RollLeft, Preset::RollThickUnrollDown,
            Preset::Origami4PleatsRight, Preset::OrigamiValley, Preset::Origami2Flaps, Preset::SnakeThinSharp,
            Preset::SnakeMidThickSmooth, Preset::SnakeTickSmooth, Preset::Flash, Preset::Pixels1, Preset::Pixels2};
}

} // namespace Transition
