#pragma once

#include "Media/Source.h"

#include "Message/Types/Messages.h"

#include <boost/intrusive_ptr.hpp>

namespace Media {
namespace Details {

// Asks for the clip stream of the target source record: `stream` is the decoded stream of the
// source's track, `settings` the requester's (valid only while the request is delivered),
// `length` the length of the composition range in microseconds and `format` the composition's
// output format.
template <class T, class IStreamT, class SettingsT>
struct StreamBuildRequest : ::Message::Types::Message<Media::Source<T>>
{
    boost::intrusive_ptr<IStreamT> stream;
    SettingsT const* settings = nullptr;
    long long length = 0;
    T const* format = nullptr;
};

} // namespace Details
} // namespace Media
