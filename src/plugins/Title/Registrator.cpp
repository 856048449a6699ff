/*
 * Walks the stock catalogue and publishes a request for each title. A request carries pointers to
 * the provider's preset and to a picture in the registrator's map, both of which stay in place
 * until the program ends.
 */
#include "Title/Registrator.h"

#include "Title/Categories.h"
#include "Title/StockCatalogue.h"

#include <QPixmap>
#include <QString>

namespace Overlay {
namespace {

    using RegisterItem = EditorCollection::RegisterItemRequest<Overlay::Preset>;
    using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Overlay::Preset>;

} // namespace

Registrator* Registrator::instance()
{
    static Registrator registrator;
    return &registrator;
}

Registrator::Registrator()
    : Message::Details::Agent("OverlayRegistrator")
{
}

void Registrator::registerPresets()
{
    // The categories go out first, since the items below refer to them by id.
    RegisterCategories categories;
    categories.target = nullptr;
    categories.categories = {ALL, BASIC, ARTISTIC};
    publish(categories);
    for (StockTitle const& title : stockCatalogue()) {
        OverlayPresetProvider& provider = title.provider();
        // Both strings have to be set before preset() below, which reads them while it fills the
        // preset.
        provider.tag = *title.id;
        provider.description = *title.description;
        RegisterItem item;
        item.target = provider.preset();
        item.image = loadPreview(*title.id);
        item.categories = {ALL, *title.category};
        item.status = RegisterItem::READY;
        publish(item);
    }
}

// Map nodes do not move when others are added, so pointers handed out earlier stay valid as the
// map grows.
Types::Image const* Registrator::loadPreview(std::string const& id)
{
    QString const path = QStringLiteral(":/overlays/") + QString::fromStdString(id);
    return &*images.insert(id, Types::Image(QPixmap(path)));
}

} // namespace Overlay
