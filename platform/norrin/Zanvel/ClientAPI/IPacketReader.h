#pragma once

#include "Zanvel/IRefCountable.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace Zanvel {
namespace ClientAPI {

// The packets of one stream of a media file, for a decoder. A reader has a demuxer of its own,
// so readers of the streams of one file work independently, each on one thread at a time.
class IPacketReader : public IRefCountable
{
public:
    // The demuxed stream: codec parameters, time base, start time, frame rates. It lives as
    // long as the reader.
    virtual AVStream const* GetStream() const = 0;

    // Replaces `packet` by the next packet of the stream; false at the end of the file.
    // Throws SourceError when the file cannot be read further.
    virtual bool ReadPacket(AVPacket* packet) = 0;

    // Moves to the last key frame at or before `microseconds` after the stream's start.
    // Throws SourceError when the file cannot go there.
    virtual void Seek(long long microseconds) = 0;
};

} // namespace ClientAPI
} // namespace Zanvel
