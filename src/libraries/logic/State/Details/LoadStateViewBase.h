#pragma once

#include "State/LoadState.h"

#include "Timeline/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace State {
namespace Details {

// The view base of load records: the view's callbacks renamed loadStateAdded,
// loadStateRemoved, loadStateChanged.
template <class T>
class LoadStateViewBase : public ::Message::View<State::LoadState<T>>
{
    MESSAGE_VIEW_BASE_MEMBERS(loadState, State::LoadState<T>)
};

} // namespace Details
} // namespace State

MESSAGE_EXTERN_RECORD_TEMPLATES(State::LoadState<Timeline::Object>)
