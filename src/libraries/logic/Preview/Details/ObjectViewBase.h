#pragma once

#include "Preview/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Preview {
namespace Details {

// The message view of preview records, its callbacks renamed with the prefix `preview`. R is a
// Preview::Object<T>.
template <class R>
class ObjectViewBase : public ::Message::View<R>
{
    MESSAGE_VIEW_BASE_MEMBERS(preview, R)

    // An edit of the record (null: the first record the view knows) that commits when the
    // chain ends; on a view that knows no record the chain commits nothing.
    typename ::Message::View<R>::SetterChain previewChange(R const* record)
    {
        if (record == nullptr && !this->records.empty())
            record = this->records.begin()->first;
        return typename ::Message::View<R>::SetterChain(*this, record);
    }
};

} // namespace Details
} // namespace Preview

MESSAGE_EXTERN_RECORD_TEMPLATES(Preview::Object<Transition::Object>)
MESSAGE_EXTERN_RECORD_TEMPLATES(Preview::Object<Overlay::Preset>)
MESSAGE_EXTERN_RECORD_TEMPLATES(Preview::Object<Effect::Object>)
MESSAGE_EXTERN_RECORD_TEMPLATES(Preview::Object<Import::Object>)
