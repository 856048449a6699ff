#pragma once

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterCategoryDescriptionRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Import/Object.h"
#include "Types/Image.h"

#include "Message/Publisher.h"

#include <QMap>

#include <string>

namespace Import {

// Publishes the stock media entries to the stock media collection: the categories, the
// description of the video category, then the 29 entries with their preview pictures.
class Registrator
    : private Message::Publisher<EditorCollection::RegisterItemRequest<Import::Object>,
                                 EditorCollection::RegisterCategoriesRequest<Import::Object>,
                                 EditorCollection::RegisterCategoryDescriptionRequest<Import::Object>>
{
public:
    // The one registrator of the program.
    static Registrator* instance();

    ~Registrator() = default;

    Registrator(Registrator const&) = delete;
    Registrator& operator=(Registrator const&) = delete;

    void registerImports();

private:
    Registrator();

    // The preview of an entry, loaded from the resource ":/Imports/" and its tag; a null
    // picture when there is none.
    Types::Image const* loadPreview(std::string const& tag);

    QMap<std::string, Types::Image> images;
};

} // namespace Import
