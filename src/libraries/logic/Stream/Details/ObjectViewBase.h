#pragma once

#include "Stream/Object.h"

#include "Message/Instantiation.h"
#include "Message/ViewBase.h"

namespace Stream {

template <class O>
class ObjectViewBase;

// The view base of stream records: the view's callbacks renamed streamAdded, streamRemoved,
// streamChanged, so that one class can also view other record types.
template <class T, class IStreamT>
class ObjectViewBase<Object<T, IStreamT>> : public ::Message::View<Object<T, IStreamT>>
{
    MESSAGE_VIEW_BASE_MEMBERS(stream, Stream::Object<T, IStreamT>)
};

} // namespace Stream

MESSAGE_EXTERN_RECORD_TEMPLATES(Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>)
MESSAGE_EXTERN_RECORD_TEMPLATES(Stream::Object<Media::Audio, Zanvel::Proc::IStreamAudio>)
