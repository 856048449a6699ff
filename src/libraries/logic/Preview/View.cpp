/*
 * Compares two states of a preview record, turns the differences into field callbacks, and
 * instantiates the views for the four item types that the header declares extern. The template
 * body exists only here, so a further item type needs its own instantiation.
 */
#include "Preview/View.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

namespace Preview {

template <class T>
void View<T>::previewChanged(Record const* record, Record const* before, Record const* after)
{
    // The two tests are independent: when both fields differ, both callbacks run, the item's
    // first.
    if (before->target != after->target)
        targetChanged(record, before->target);
    if (before->composition != after->composition)
        compositionChanged(record, before->composition);
}

} // namespace Preview

template class Preview::Details::ObjectViewBase<Preview::Object<Transition::Object>>;
template class Preview::Details::ObjectViewBase<Preview::Object<Overlay::Preset>>;
template class Preview::Details::ObjectViewBase<Preview::Object<Effect::Object>>;
template class Preview::Details::ObjectViewBase<Preview::Object<Import::Object>>;
template class Preview::View<Transition::Object>;
template class Preview::View<Overlay::Preset>;
template class Preview::View<Effect::Object>;
template class Preview::View<Import::Object>;
