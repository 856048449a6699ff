#pragma once

#include "EditorCollection/Details/ContainerViewBase.h"

#include <memory>
#include <string>

// The stock collection of items of type T for a collection page that is built later, when it
// first opens: it hands its container to the collection controller at once, as the page's scene
// would, so that the stock groups fill it whenever they register, and the scene built later
// shows it. It removes the container again when it goes, after the scene. GUI thread only.
template <class T>
class StockCollectionKeeper : protected EditorCollection::Details::ContainerViewBase<EditorCollection::Container<T>>
{
public:
    explicit StockCollectionKeeper(std::string agentName);
    ~StockCollectionKeeper() override;

    StockCollectionKeeper(StockCollectionKeeper const&) = delete;
    StockCollectionKeeper& operator=(StockCollectionKeeper const&) = delete;

    EditorCollection::Container<T> const* container() const { return stock.get(); }

private:
    std::unique_ptr<EditorCollection::Container<T>> const stock;
};

extern template class StockCollectionKeeper<Transition::Object>;
extern template class StockCollectionKeeper<Overlay::Preset>;
extern template class StockCollectionKeeper<Effect::Object>;
