#pragma once

#include "Preview/Details/ObjectViewBase.h"

namespace Preview {

// A view of preview records of items of type T that tells which of the two fields that matter
// changed: the item shown and the composition that plays it, each compared by address and
// handed over with its earlier value (the current one is in the record). The files and the
// length raise no field callback. The class that derives from it names the message agent.
template <class T>
class View : public Details::ObjectViewBase<Object<T>>
{
public:
    using Record = Object<T>;

protected:
    using Details::ObjectViewBase<Record>::previewChanged;

    // Raises targetChanged, then compositionChanged, for what differs between before and after.
    void previewChanged(Record const* record, Record const* before, Record const* after) override;

    virtual void targetChanged(Record const*, T const*)
    {
    }

    virtual void compositionChanged(Record const*, Composition::Object const*)
    {
    }
};

} // namespace Preview

extern template class Preview::Details::ObjectViewBase<Preview::Object<Transition::Object>>;
extern template class Preview::Details::ObjectViewBase<Preview::Object<Overlay::Preset>>;
extern template class Preview::Details::ObjectViewBase<Preview::Object<Effect::Object>>;
extern template class Preview::Details::ObjectViewBase<Preview::Object<Import::Object>>;
extern template class Preview::View<Transition::Object>;
extern template class Preview::View<Overlay::Preset>;
extern template class Preview::View<Effect::Object>;
extern template class Preview::View<Import::Object>;
