#pragma once

#include "Media/Source.h"

#include "Message/Types/Messages.h"

#include <boost/intrusive_ptr.hpp>

namespace Media {
namespace Details {

// Asks for a still preview of the target source record, taken from `stream` with the
// requester's `settings` (valid only while the request is delivered).
template <class T, class IStreamT, class SettingsT>
struct PreviewGenerateRequest : ::Message::Types::Message<Media::Source<T>>
{
    boost::intrusive_ptr<IStreamT> stream;
    SettingsT const* settings = nullptr;
};

} // namespace Details
} // namespace Media
