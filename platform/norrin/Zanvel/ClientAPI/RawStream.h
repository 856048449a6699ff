#pragma once

#include "Zanvel/Proc/IStreamRaw.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace Zanvel {
namespace ClientAPI {

class InputFile;

// A stream of an opened source: the description read when the file opened, and the way back
// to the file for its packets.
class RawStream final : public RefCounted<Proc::IStreamRaw>
{
public:
    RawStream(ioPath path, InputFile const& file, int index);

    int GetMediaType() const override { return mediaType_; }
    int GetIndex() const override { return index_; }
    long long GetDuration() const override { return duration_; }
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return codec_; }
    boost::intrusive_ptr<IPacketReader> CreatePacketReader() const override;

private:
    ioPath path_;
    int index_;
    int mediaType_;
    long long duration_;
    AVCodecID codecId_;
    boost::intrusive_ptr<Conf::IFormatCodec const> codec_;
};

} // namespace ClientAPI
} // namespace Zanvel
