#pragma once

#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IMuxer.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Makes muxers. Never returns null: an unknown or switched-off container throws
// TranscodingException.
class IMuxerFactory : public virtual IRefCountable
{
public:
    // A muxer for the container that the file description names (IFormatFile::TAG_CONTAINER),
    // writing into `output`.
    virtual boost::intrusive_ptr<IMuxer> CreateMuxer(boost::intrusive_ptr<Conf::IFormatFile const> const& format,
                                                     boost::intrusive_ptr<Core::DataOutputFF> const& output) = 0;
};

} // namespace Proc
} // namespace Zanvel
