#pragma once

#include "State/CopyPaste.h"
#include "State/Details/ObjectViewBase.h"
#include "State/SaveLoad.h"
#include "State/Transaction.h"
#include "State/UndoRedo.h"

#include "Message/Publisher.h"

namespace State {

// The view every party of the document state derives from: the state controller owns the
// state records, other views observe them and send the four requests. The class that derives
// from it names the message agent.
template <class T>
class View
    : public Details::ObjectViewBase<Object<T>>
    , public ::Message::Publisher<SaveLoad<T>, UndoRedo<T>, CopyPaste<T>, Transaction<T>>
{
};

} // namespace State

MESSAGE_EXTERN_MESSAGE_TEMPLATES(State::SaveLoad<Timeline::Object>)
MESSAGE_EXTERN_MESSAGE_TEMPLATES(State::UndoRedo<Timeline::Object>)
MESSAGE_EXTERN_MESSAGE_TEMPLATES(State::CopyPaste<Timeline::Object>)
MESSAGE_EXTERN_MESSAGE_TEMPLATES(State::Transaction<Timeline::Object>)
