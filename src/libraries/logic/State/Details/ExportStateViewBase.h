#pragma once

#include "State/ExportState.h"

#include "Timeline/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace State {
namespace Details {

// The view base of export records: the view's callbacks renamed exportStateAdded,
// exportStateRemoved, exportStateChanged.
template <class T>
class ExportStateViewBase : public ::Message::View<State::ExportState<T>>
{
    MESSAGE_VIEW_BASE_MEMBERS(exportState, State::ExportState<T>)
};

} // namespace Details
} // namespace State

MESSAGE_EXTERN_RECORD_TEMPLATES(State::ExportState<Timeline::Object>)
