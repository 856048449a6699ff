#pragma once

#include "Zanvel/Proc/IMuxerFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Core {

class CoreManager;

// The muxer factory of the core manager: libavformat's muxers, as far as the muxer policy of
// the core allows them.
class MuxerFactory : public RefCounted<Proc::IMuxerFactory>
{
public:
    static inline std::string const MUXER_FFMPEG_IMPL = "ffmpeg";

    explicit MuxerFactory(CoreManager const& core);

    boost::intrusive_ptr<Proc::IMuxer> CreateMuxer(boost::intrusive_ptr<Conf::IFormatFile const> const& format,
                                                   boost::intrusive_ptr<DataOutputFF> const& output) override;

private:
    CoreManager const& core_;
};

} // namespace Core
} // namespace Zanvel
