#pragma once

#include "Capture/CountDown.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Capture {
namespace Details {

// The view's callbacks renamed countDownAdded, countDownRemoved, countDownChanged.
class CountDownViewBase : public ::Message::View<Capture::CountDown>
{
    MESSAGE_VIEW_BASE_MEMBERS(countDown, Capture::CountDown)
};

} // namespace Details
} // namespace Capture

MESSAGE_EXTERN_RECORD_TEMPLATES(Capture::CountDown)
