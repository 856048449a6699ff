#pragma once

#include "Zanvel/IRefCountable.h"

#include <string>

struct AVCodecContext;
struct AVPacket;

namespace Zanvel {
namespace Proc {

// Writes encoded streams into a container file. Streams are added while the chain is built;
// then the header, the packets of all streams (from any thread; the muxer interleaves them by
// time) and at last Finish(), which writes the trailer and commits the file. A muxer that is
// aborted or released unfinished leaves no file. Failures throw TranscodingException.
class IMuxer : public virtual IRefCountable
{
public:
    // Whether encoders must put their codec data into the header (the container's
    // AVFMT_GLOBALHEADER).
    virtual bool IsGlobalHeaderRequired() const = 0;
    virtual std::string const& GetContainer() const = 0;

    // A stream for an opened encoder; its index, which the encoder's packets carry. Streams the
    // container cannot hold throw the codes 4 to 6.
    virtual int AddStream(AVCodecContext const& encoder) = 0;
    virtual void WriteHeader() = 0;
    // A packet of stream `index`, timed in its encoder's time base; the muxer takes its data.
    // Each stream's packets come from a thread of its own, so a muxer serialises these calls.
    virtual void WritePacket(int index, AVPacket& packet) = 0;
    virtual void Finish() = 0;
    virtual void Abort() = 0;
};

} // namespace Proc
} // namespace Zanvel
