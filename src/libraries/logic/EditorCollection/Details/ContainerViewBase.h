#pragma once

#include "EditorCollection/Container.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace EditorCollection {
namespace Details {

// The message view of collection containers, its callbacks renamed with the prefix
// `collection`. C is a Container<T>.
template <class C>
class ContainerViewBase : public ::Message::View<C>
{
    MESSAGE_VIEW_BASE_MEMBERS(collection, C)
};

} // namespace Details
} // namespace EditorCollection

MESSAGE_EXTERN_RECORD_TEMPLATES(EditorCollection::Container<Transition::Object>)
MESSAGE_EXTERN_RECORD_TEMPLATES(EditorCollection::Container<Overlay::Preset>)
MESSAGE_EXTERN_RECORD_TEMPLATES(EditorCollection::Container<Effect::Object>)
MESSAGE_EXTERN_RECORD_TEMPLATES(EditorCollection::Container<Import::Object>)
