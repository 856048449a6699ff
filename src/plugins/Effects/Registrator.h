#pragma once

#include "Effect/Object.h"

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Types/Image.h"

#include "Message/Publisher.h"

#include <QMap>

#include <string>

namespace Effect {

// Publishes the stock effects to the effect collection, with their categories and preview
// pictures.
class Registrator
    : private Message::Publisher<EditorCollection::RegisterItemRequest<Effect::Object>,
                                 EditorCollection::RegisterCategoriesRequest<Effect::Object>>
{
public:
    // The one registrator of the program.
    static Registrator* instance();

    ~Registrator() = default;

    Registrator(Registrator const&) = delete;
    Registrator& operator=(Registrator const&) = delete;

    // Sends the categories, then every preset with its preview.
    void registerEffects();

private:
    Registrator();

    // The preview of a preset, loaded from the resource ":/effects/" and its name id; a null
    // picture when there is none.
    Types::Image const* loadPreview(std::string const& name);

    QMap<std::string, Types::Image> previews;
};

} // namespace Effect
