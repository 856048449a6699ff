// The one copy of the message framework's templates over this domain's records and requests.
#include "State/Details/ExportStateViewBase.h"
#include "State/Details/LoadStateViewBase.h"
#include "State/View.h"

MESSAGE_INSTANTIATE_RECORD_TEMPLATES(State::Object<Timeline::Object>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(State::LoadState<Timeline::Object>)
MESSAGE_INSTANTIATE_RECORD_TEMPLATES(State::ExportState<Timeline::Object>)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(State::SaveLoad<Timeline::Object>)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(State::UndoRedo<Timeline::Object>)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(State::CopyPaste<Timeline::Object>)
MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(State::Transaction<Timeline::Object>)
