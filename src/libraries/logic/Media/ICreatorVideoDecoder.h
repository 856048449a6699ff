#pragma once

#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <set>

namespace Types {
class String;
} // namespace Types

namespace Media {

class VideoDecoder;

// Makes the video decoders of the media controller; the caller owns each decoder. Given a
// null stream, the decoder opens track `index` of `path`; given a stream, it only cuts the
// previews at `positions` (ms) out of it and opens nothing. `length` (ms) is where the
// decoded stream ends.
class ICreatorVideoDecoder
{
public:
    virtual ~ICreatorVideoDecoder() = default;
    virtual VideoDecoder* CreateVideoDecoder(Types::String const& path, int index,
                                             boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& stream,
                                             std::set<long long> const& positions, long long length) = 0;
};

} // namespace Media
