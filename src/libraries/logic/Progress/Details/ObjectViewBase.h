#pragma once

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"
#include "Progress/Object.h"

namespace Progress {
namespace Details {

// The progress view base: the view's callbacks renamed progressAdded, progressRemoved,
// progressChanged. The view itself stays an implementation detail of the classes built on it.
class ObjectViewBase : protected Message::View<Progress::Object>
{
    MESSAGE_VIEW_BASE_MEMBERS(progress, Progress::Object)
};

} // namespace Details
} // namespace Progress

MESSAGE_EXTERN_RECORD_TEMPLATES(Progress::Object)
