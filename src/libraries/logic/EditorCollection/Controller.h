#pragma once

#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterCategoryDescriptionRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "EditorCollection/View.h"

#include "Types/Image.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>

#include <memory>
#include <vector>

namespace EditorCollection {

// The owner of the collections of items of type T: it takes the containers that are added,
// applies their changes, keeps at most one of them as the stock container, files the
// registrations of the stock groups into it (one change each) and answers the query for it.
// It keeps its own copy of every registered item's picture, which the containers point at.
// GUI thread only.
template <class T>
class Controller
    : public virtual View<T>
    , public virtual Message::Subscriber<RegisterItemRequest<T>, RegisterCategoriesRequest<T>,
                                         GetStockCollectionRequest<T>, RegisterCategoryDescriptionRequest<T>>
    , public virtual Message::Publisher<GetStockCollectionNotification<T>>
{
public:
    Controller();
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    Container<T> const* stock() const
    {
        return stockContainer;
    }

protected:
    void addRequested(Container<T>* container) override;
    void removeRequested(Container<T>* container) override;
    void changeRequested(Container<T>* container, Container<T>* newValue) override;

    void notify(RegisterItemRequest<T> const& request) override;
    void notify(RegisterCategoriesRequest<T> const& request) override;
    void notify(GetStockCollectionRequest<T> const& request) override;
    void notify(RegisterCategoryDescriptionRequest<T> const& request) override;

private:
    using Chain = typename Message::View<Container<T>>::SetterChain;

    // An edit of the container that registrations go to: the stock container, else the
    // first owned one, else a new container that this controller adds and keeps.
    Chain registrationEdit();
    bool listedByOwnedContainer(T const* item) const;

    Container<T>* stockContainer = nullptr;
    QMap<T const*, Types::Image> itemImages;
    // Containers made for registrations that came before any container was added.
    std::vector<std::unique_ptr<Container<T>>> ownContainers;
};

} // namespace EditorCollection

// Made once, in Controller.cpp, for the four kinds of stock collections.
extern template class EditorCollection::Controller<Transition::Object>;
extern template class EditorCollection::Controller<Overlay::Preset>;
extern template class EditorCollection::Controller<Effect::Object>;
extern template class EditorCollection::Controller<Import::Object>;
