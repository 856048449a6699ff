/*
 * Reads one stream's packets through an InputFile of its own, whose demuxer holds the position
 * that ReadPacket advances and Seek moves. The constructor picks the stream that both methods then
 * rely on.
 */
#include "Zanvel/ClientAPI/PacketReader.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Zanvel {
namespace ClientAPI {

PacketReader::PacketReader(ioPath const& path, int index, AVCodecID codecId) : file_(path)
{
    AVFormatContext* context = file_.context();
    if (index < 0 || static_cast<unsigned>(index) >= context->nb_streams
        || context->streams[index]->codecpar->codec_id != codecId)
        file_.fail("the file has changed since it was opened", 0);
    stream_ = context->streams[index];
    // The demuxer then skips the packets of the other streams.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (static_cast<int>(i) != index)
            context->streams[i]->discard = AVDISCARD_ALL;
    }
}

bool PacketReader::ReadPacket(AVPacket* packet)
{
    for (;;) {
        // av_read_frame overwrites the packet without freeing it, so the caller's old data or a
        // skipped packet is released first.
        av_packet_unref(packet);
        int const result = av_read_frame(file_.context(), packet);
        if (result == AVERROR_EOF)
            return false;
        if (result < 0)
            file_.fail("the file cannot be read further", result);
        // Some demuxers ignore the discard setting, so packets of other streams are still dropped
        // here.
        if (packet->stream_index == stream_->index)
            return true;
    }
}

void PacketReader::Seek(long long microseconds)
{
    if (stream_->time_base.num <= 0 || stream_->time_base.den <= 0)
        file_.fail("the stream has no time base to seek with", 0);
    // Negative times count as 0. With a time base of 1/90000, 2000000 us becomes 180000 ticks, and
    // a start time of 9000 makes that 189000.
    long long timestamp = av_rescale_q(std::max(microseconds, 0LL), AVRational{1, AV_TIME_BASE}, stream_->time_base);
    if (stream_->start_time != AV_NOPTS_VALUE && stream_->start_time <= std::numeric_limits<long long>::max() - timestamp)
        timestamp += stream_->start_time;
    int const result = av_seek_frame(file_.context(), stream_->index, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        file_.fail("cannot seek to " + std::to_string(microseconds) + " us", result);
}

} // namespace ClientAPI
} // namespace Zanvel
