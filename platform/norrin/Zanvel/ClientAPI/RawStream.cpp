/*
 * Copies a stream's type, duration and codec description out of an open InputFile at construction,
 * so the getters need no demuxer. The InputFile itself is not kept; packet readers are created
 * from the stored path, index and codec identifier.
 */
#include "Zanvel/ClientAPI/RawStream.h"

#include "Zanvel/ClientAPI/InputFile.h"
#include "Zanvel/ClientAPI/PacketReader.h"
#include "Zanvel/ClientAPI/StreamDescription.h"

namespace Zanvel {
namespace ClientAPI {

RawStream::RawStream(ioPath path, InputFile const& file, int index)
    : path_(std::move(path)), index_(index)
{
    AVFormatContext* context = file.context();
    AVStream* stream = context->streams[index];
    mediaType_ = MediaTypeOf(stream);
    duration_ = StreamDuration(context, stream);
    codecId_ = stream->codecpar->codec_id;
    codec_ = DescribeCodec(file, stream);
}

boost::intrusive_ptr<IPacketReader> RawStream::CreatePacketReader() const
{
    return new PacketReader(path_, index_, codecId_);
}

} // namespace ClientAPI
} // namespace Zanvel
