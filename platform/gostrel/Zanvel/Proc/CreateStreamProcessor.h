#pragma once

#include "Zanvel/Proc/IMuxer.h"
#include "Zanvel/Proc/IStream.h"
#include "Zanvel/Proc/IStreamProcessor.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace Zanvel {
namespace Proc {

// The processor that encodes every stream of the list (each an IStreamEncoded) into the muxer,
// each on a thread of its own, and commits the file when all have ended. A null entry or a
// stream that is not encoded makes the run fail with NO_SUITABLE_STREAMS.
boost::intrusive_ptr<IStreamProcessor> CreateStreamProcessor(std::vector<boost::intrusive_ptr<IStream>> const& streams,
                                                             boost::intrusive_ptr<IMuxer> const& muxer);

} // namespace Proc
} // namespace Zanvel
