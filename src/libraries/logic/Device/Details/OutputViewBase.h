#pragma once

#include "Device/Output.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Device {

// The output view base: the view's callbacks renamed outputAdded, outputRemoved,
// outputChanged.
template <class T>
class OutputViewBase : public ::Message::View<Output<T>>
{
    MESSAGE_VIEW_BASE_MEMBERS(output, Output<T>)
};

} // namespace Device

MESSAGE_EXTERN_RECORD_TEMPLATES(Device::Output<Media::Video>)
MESSAGE_EXTERN_RECORD_TEMPLATES(Device::Output<Media::Audio>)
