#pragma once

#include "Zanvel/ClientAPI/IPacketReader.h"
#include "Zanvel/ClientAPI/InputFile.h"
#include "Zanvel/RefCountImpl.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace Zanvel {
namespace ClientAPI {

// Reads the packets of one stream from a demuxer of its own.
class PacketReader final : public RefCounted<IPacketReader>
{
public:
    // Throws SourceError when the file no longer has that stream with that codec, which
    // happens when it was replaced since the source was opened.
    PacketReader(ioPath const& path, int index, AVCodecID codecId);

    AVStream const* GetStream() const override { return stream_; }
    bool ReadPacket(AVPacket* packet) override;
    void Seek(long long microseconds) override;

private:
    InputFile file_;
    AVStream* stream_ = nullptr;
};

} // namespace ClientAPI
} // namespace Zanvel
