/*
 * Turns requests into changes of collection containers. A registration picks its container through
 * registrationEdit, then fills in the edit chain; adds, changes and removals pass through the
 * overrides here, which update stockContainer before the View base does its part. The picture map
 * is shared between registrations, which fill it, and removals, which empty it, while containers
 * keep only pointers into it. The stock query reads stockContainer alone.
 */
#include "EditorCollection/Controller.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

namespace EditorCollection {

template <class T>
Controller<T>::Controller()
    : Message::Details::Agent("CollectionController")
{
    Message::Details::Subscriber<T>::subscribe(nullptr);
    this->owner.adder.subscribe(nullptr);
}

template <class T>
Controller<T>::~Controller()
{
    // The containers this controller made itself leave its views before they are freed.
    for (auto const& container : ownContainers)
        this->records.erase(container.get());
}

template <class T>
void Controller<T>::addRequested(Container<T>* container)
{
    if (container->stock)
    {
        // A second stock container goes no further: the base call is skipped, so the first one
        // keeps the role.
        if (stockContainer != nullptr)
            return;
        stockContainer = container;
    }
    View<T>::addRequested(container);
}

template <class T>
void Controller<T>::changeRequested(Container<T>* container, Container<T>* newValue)
{
    if (newValue->stock != container->stock)
    {
        if (!newValue->stock)
        {
            stockContainer = nullptr;
        }
        else
        {
            if (stockContainer != nullptr && stockContainer != container)
            {
                Chain former(*this, stockContainer);
                former->stock = false;
            }
            // Set after the block above, because changeRequested for the former container, with
            // its flag going false, sets stockContainer to null.
            stockContainer = container;
        }
    }
    View<T>::changeRequested(container, newValue);
}

template <class T>
void Controller<T>::removeRequested(Container<T>* container)
{
    // Cleared first, so stock() no longer returns this container while the base call runs.
    if (container == stockContainer)
        stockContainer = nullptr;
    // The base call comes first: if this container still counted as owned, its own entries would
    // keep all its pictures.
    View<T>::removeRequested(container);
    // A picture stays while another owned container still points at it.
    for (auto const& entry : container->item2image)
    {
        if (!listedByOwnedContainer(entry.first))
            itemImages.remove(entry.first);
    }
}

template <class T>
bool Controller<T>::listedByOwnedContainer(T const* item) const
{
    for (auto const& [record, owned] : this->records)
    {
        if (owned != nullptr && owned->item2image.count(item) != 0)
            return true;
    }
    return false;
}

template <class T>
typename Controller<T>::Chain Controller<T>::registrationEdit()
{
    if (stockContainer != nullptr)
        return Chain(*this, stockContainer);
    for (auto const& [record, owned] : this->records)
    {
        if (owned != nullptr)
            return Chain(*this, record);
    }
    // Reached when no container is owned yet; later registrations then find this one through the
    // loop above.
    ownContainers.push_back(std::make_unique<Container<T>>());
    return Chain(*this, ownContainers.back().get(), true);
}

template <class T>
void Controller<T>::notify(RegisterItemRequest<T> const& request)
{
    // A missing picture is registered as an empty one, so that every item has one.
    Types::Image const picture = request.image != nullptr ? *request.image : Types::Image();
    // QMap nodes do not move on later inserts, so this address holds until the item is removed;
    // registering the item again replaces the picture at the same address.
    Types::Image const* const copy = &*itemImages.insert(request.target, picture);
    Chain edit = registrationEdit();
    edit->addItem(request.target, copy, request.categories);
    edit->item2status[request.target] = request.status;
}

template <class T>
void Controller<T>::notify(RegisterCategoriesRequest<T> const& request)
{
    Chain edit = registrationEdit();
    edit->categories = request.categories;
}

template <class T>
void Controller<T>::notify(RegisterCategoryDescriptionRequest<T> const& request)
{
    Chain edit = registrationEdit();
    edit->category2desc[request.category] = request.description;
}

template <class T>
void Controller<T>::notify(GetStockCollectionRequest<T> const& request)
{
    if (stockContainer == nullptr)
        return;
    GetStockCollectionNotification<T> answer;
    answer.target = request.target;
    answer.container = stockContainer;
    this->publish(answer);
}

} // namespace EditorCollection

template class EditorCollection::Controller<Transition::Object>;
template class EditorCollection::Controller<Overlay::Preset>;
template class EditorCollection::Controller<Effect::Object>;
template class EditorCollection::Controller<Import::Object>;
