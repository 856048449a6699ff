/*
 * Announces the category list first, then one ready item for each catalogue entry, filed under ALL
 * and the entry's own category. The items carry raw pointers: the catalogue entry keeps owning the
 * preset, and the registrator's map owns the preview picture.
 */
#include "Effects/Registrator.h"

#include "Effects/Catalogue.h"
#include "Effects/Categories.h"

#include <QPixmap>
#include <QString>

namespace Effect {
namespace {

    using RegisterEffectItem = EditorCollection::RegisterItemRequest<Effect::Object>;
    using RegisterEffectCategories = EditorCollection::RegisterCategoriesRequest<Effect::Object>;

} // namespace

Registrator* Registrator::instance()
{
    static Registrator registrator;
    return &registrator;
}

Registrator::Registrator()
    : Message::Details::Agent("EffectsRegistrator")
{
}

void Registrator::registerEffects()
{
    RegisterEffectCategories categories;
    categories.target = nullptr;
    categories.categories = {ALL, ADD_NOISE, ADJUST, ARTISTIC, BLUR, FLYING_OBJECTS, MOSAIC, RETRO_MOVIE};
    publish(categories);
    for (CatalogueEntry const& entry : catalogue()) {
        RegisterEffectItem item;
        item.target = entry.preset.get();
        item.image = loadPreview(entry.preset->tag);
        item.categories = {ALL, *entry.category};
        item.status = RegisterEffectItem::READY;
        publish(item);
    }
}

Types::Image const* Registrator::loadPreview(std::string const& name)
{
    QString const path = QStringLiteral(":/effects/") + QString::fromUtf8(name.c_str());
    // The pointer aims at the picture inside the map, so entries must not be removed while items
    // use it. Inserting a name again replaces its picture.
    return &*previews.insert(name, Types::Image(QPixmap(path)));
}

} // namespace Effect
