#pragma once

#include "Media/Source.h"

#include "Message/Types/Messages.h"

#include <boost/intrusive_ptr.hpp>

namespace Media {
namespace Details {

// The clip stream built for the target source record; null when none could be built.
template <class T, class IStreamT>
struct StreamBuildNotification : ::Message::Types::Message<Media::Source<T>>
{
    boost::intrusive_ptr<IStreamT> stream;
};

} // namespace Details
} // namespace Media
