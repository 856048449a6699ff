#pragma once

#include "Preview/View.h"

#include <QMap>

namespace Preview {

template <class T>
class Controller;
template <class T>
class SampleEngine;
class StockMediaEngine;

namespace Details {

// The engine of each kind: sample pictures under the item, or a stock item's own file.
template <class T>
struct EngineOf
{
    using type = SampleEngine<T>;
};

template <>
struct EngineOf<Import::Object>
{
    using type = StockMediaEngine;
};

} // namespace Details

// Gives each preview record of items of type T that is added its own engine, which then owns
// the record and builds the composition that plays it. The table only finds an engine again:
// an engine strikes out its entry and frees itself when its record is removed, and engines
// still alive when the controller goes are torn down with it. GUI thread only.
template <class T>
class Controller : public View<T>
{
public:
    using Record = Object<T>;
    // The engine of one record.
    using Engine = typename Details::EngineOf<T>::type;

    Controller();
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    // The engine of each record, keyed by the record.
    QMap<Record const*, Engine*> engines;

protected:
    void addRequested(Record* record) override;
    void changeRequested(Record* current, Record* proposed) override;
    void removeRequested(Record* record) override;
};

} // namespace Preview

extern template class Preview::Controller<Transition::Object>;
extern template class Preview::Controller<Overlay::Preset>;
extern template class Preview::Controller<Effect::Object>;
extern template class Preview::Controller<Import::Object>;
