#pragma once

#include "Zanvel/Proc/IStream.h"

#include <string>

struct AVCodecContext;
struct AVPacket;

namespace Zanvel {
namespace Proc {

// A stream encoded by an opened encoder: it pulls its source and gives packets. Packets are
// not IData: ReadStream() is not used, ReadPacket() is.
class IStreamEncoded : public IStream
{
public:
    virtual AVCodecContext const& GetEncoder() const = 0;
    virtual std::string const& GetCodecId() const = 0;
    // The next packet, timed in the encoder's time base; false at the end of the stream.
    // Throws TranscodingException when encoding fails and what the source throws.
    virtual bool ReadPacket(AVPacket& packet) = 0;
    // Microseconds of the source encoded so far.
    virtual long long GetEncodedTime() const = 0;
};

} // namespace Proc
} // namespace Zanvel
