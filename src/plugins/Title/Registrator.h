#pragma once

#include "Title/Preset.h"

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Types/Image.h"

#include "Message/Publisher.h"

#include <QMap>

#include <string>

namespace Overlay {

// Publishes the stock titles to the title collection, with their categories and preview
// pictures. Subscribes to nothing.
class Registrator
    : private Message::Publisher<EditorCollection::RegisterItemRequest<Overlay::Preset>,
                                 EditorCollection::RegisterCategoriesRequest<Overlay::Preset>>
{
public:
    // The one registrator of the program.
    static Registrator* instance();

    ~Registrator() = default;

    Registrator(Registrator const&) = delete;
    Registrator& operator=(Registrator const&) = delete;

    // Sends the categories, then every stock title with its preview, in collection order.
    void registerPresets();

private:
    Registrator();

    // The preview of a title, loaded from the resource ":/overlays/" and its id; a picture
    // without pixels when there is none.
    Types::Image const* loadPreview(std::string const& id);

    // Every item request points into it, so it is kept until the program ends.
    QMap<std::string, Types::Image> images;
};

} // namespace Overlay
