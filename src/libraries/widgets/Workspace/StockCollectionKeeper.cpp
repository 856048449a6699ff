/*
 * Registers a container marked as stock when built and takes it out again when destroyed, for the
 * three item types instantiated at the end.
 */
#include "Workspace/StockCollectionKeeper.h"

#include "Effect/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

template <class T>
StockCollectionKeeper<T>::StockCollectionKeeper(std::string agentName)
    : Message::Details::Agent(std::move(agentName))
    , stock(std::make_unique<EditorCollection::Container<T>>())
{
    // Set before doAdd(), so that whoever receives the container already finds it marked.
    stock->stock = true;
    this->doAdd(stock.get(), false);
}

template <class T>
StockCollectionKeeper<T>::~StockCollectionKeeper()
{
    // A container no longer among the records must not be removed a second time.
    if (this->records.count(stock.get()) != 0)
        this->doRemove(stock.get());
}

template class StockCollectionKeeper<Transition::Object>;
template class StockCollectionKeeper<Overlay::Preset>;
template class StockCollectionKeeper<Effect::Object>;
