/*
 * Gives each added preview record a running engine: addRequested makes the engine, enters it in
 * the table and hands it the record through init. Change and removal requests do nothing here,
 * because each engine overrides the same callbacks and acts on its own record.
 */
#include "Preview/Controller.h"

#include "Preview/Engine.h"
#include "Preview/StockMediaEngine.h"

#include <glog/logging.h>

#include <memory>

namespace Preview {

template <class T>
Controller<T>::Controller()
    : Message::Details::Agent("PreviewController")
{
    this->owner.adder.subscribe(nullptr);
}

template <class T>
Controller<T>::~Controller()
{
    // The pointers are copied out and the table emptied first, so it never lists an engine that is
    // already freed.
    QList<Engine*> const remaining = engines.values();
    engines.clear();
    qDeleteAll(remaining);
}

// A record that already has an engine keeps it: a second engine would own the same record.
template <class T>
void Controller<T>::addRequested(Record* record)
{
    if (engines.contains(record))
    {
        LOG(ERROR) << "A preview record that already has its engine was added again; the request is ignored";
        return;
    }
    auto engine = std::make_unique<Engine>(*this);
    // The entry goes in before init, so the engine can be found while it starts; from release on,
    // nothing here frees it except the destructor.
    engines.insert(record, engine.get());
    engine.release()->init(record);
}

template <class T>
void Controller<T>::changeRequested(Record*, Record*)
{
}

template <class T>
void Controller<T>::removeRequested(Record*)
{
}

} // namespace Preview

template class Preview::Controller<Transition::Object>;
template class Preview::Controller<Overlay::Preset>;
template class Preview::Controller<Effect::Object>;
template class Preview::Controller<Import::Object>;
