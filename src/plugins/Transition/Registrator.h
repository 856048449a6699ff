#pragma once

#include "Transition/Details/TransitionsPackRequest.h"
#include "Transition/TransitionsPack.h"

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Types/Image.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>

#include <deque>
#include <string>

namespace Transition {

// Publishes the stock transitions to the transition collection, with their categories and
// preview pictures, and answers the requests for the tags of a transition pack.
class Registrator
    : private Message::Publisher<EditorCollection::RegisterItemRequest<Transition::Object>,
                                 EditorCollection::RegisterCategoriesRequest<Transition::Object>>
    , private Message::Subscriber<Details::TransitionsPackRequest>
{
public:
    // The one registrator of the program.
    static Registrator* instance();

    ~Registrator() override = default;

    Registrator(Registrator const&) = delete;
    Registrator& operator=(Registrator const&) = delete;

    // Sends the categories, then every preset with its preview, then fills the pack table.
    void registerTransitions();

private:
    Registrator();

    void notify(Details::TransitionsPackRequest const& request) override;

    // The preview of a preset, loaded from the resource ":/transitions/" and its tag; a null
    // picture when there is none.
    Types::Image const* loadPreview(std::string const& tag);
    void fillPacks();

    QMap<std::string, Types::Image> previews;
    QMap<TransitionsPack, std::deque<std::string>> packs;
};

} // namespace Transition
