/*
 * Fills the stock media collection by publishing requests. The categories and the video
 * description go out first, then each row of the stock table is copied into a lasting record and
 * published with its preview. The published pointers lead to static records and to the image map
 * of the single registrator, so they stay valid after the calls return.
 */
#include "Import/Registrator.h"

#include "Import/Presets.h"

#include "Settings/Settings.h"

#include "Zanvel/Util/StringConversion.h"

#include <QPixmap>
#include <QString>

#include <vector>

namespace Import {

namespace {

using RegisterItem = EditorCollection::RegisterItemRequest<Import::Object>;
using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Import::Object>;
using RegisterDescription = EditorCollection::RegisterCategoryDescriptionRequest<Import::Object>;

// The record of the n-th stock entry; the records live until the process ends, side by side
// in table order (the collection views report items in address order).
Import::Object& stockRecord(std::size_t index)
{
    // Sized once from the table and not resized afterwards: growth would move the records and
    // break the pointers already published. at() throws for an index past the end.
    static std::vector<Import::Object> records(stockEntries().size());
    return records.at(index);
}

} // namespace

Registrator* Registrator::instance()
{
    static Registrator registrator;
    return &registrator;
}

// Agent is a virtual base, so the most derived class has to construct it.
Registrator::Registrator()
    : Message::Details::Agent("ImportsRegistrator")
{
}

void Registrator::registerImports()
{
    RegisterCategories categories;
    categories.target = nullptr;
    categories.categories = {USER_FILES, SAMPLE_AUDIO, SAMPLE_VIDEO, BACKGROUNDS};
    publish(categories);

    RegisterDescription description;
    description.target = nullptr;
    description.category = SAMPLE_VIDEO;
    description.description = SAMPLE_VIDEO_DESC;
    publish(description);

    std::vector<StockEntry> const& entries = stockEntries();
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        StockEntry const& entry = entries[index];
        Import::Object& record = stockRecord(index);
        record.tag = entry.tag;
        record.description = entry.description;
        record.location = entry.location;
        record.type = entry.type;
        // A link keeps its bare key. A file gets the full path, which the resource monitor later
        // looks for on disk.
        if (entry.type == Object::FILE)
            record.location = Zanvel::Util::toUtf8(Settings::downloadableResourcesPath()) + entry.location;

        RegisterItem item;
        item.target = &record;
        item.image = loadPreview(entry.tag);
        item.categories = {entry.category};
        // A file entry starts as READY even if its file is missing; the resource monitor then
        // changes the status.
        item.status = entry.type == Object::LINK ? RegisterItem::LINK : RegisterItem::READY;
        publish(item);
    }
}

Types::Image const* Registrator::loadPreview(std::string const& tag)
{
    QString const path = QStringLiteral(":/Imports/") + QString::fromStdString(tag);
    // The map owns the picture. Adding other tags does not move it, so the returned pointer stays
    // usable.
    return &*images.insert(tag, Types::Image(QPixmap(path)));
}

} // namespace Import
