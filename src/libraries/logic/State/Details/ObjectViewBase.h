#pragma once

#include "State/Object.h"

#include "Timeline/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace State {
namespace Details {

template <class O>
class ObjectViewBase;

// The view base of state records: the view's callbacks renamed stateAdded, stateRemoved,
// stateChanged, so that one class can also view other record types.
template <class T>
class ObjectViewBase<State::Object<T>> : public ::Message::View<State::Object<T>>
{
    MESSAGE_VIEW_BASE_MEMBERS(state, State::Object<T>)
};

} // namespace Details
} // namespace State

MESSAGE_EXTERN_RECORD_TEMPLATES(State::Object<Timeline::Object>)
